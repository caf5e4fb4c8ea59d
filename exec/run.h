// run.h: the run object, one script's run from its file to the end of main.
//
// CScriptRun is the top of the run object: to the shared state and the
// evaluator it adds the host and the executor's scratch. Everything a run
// needs lives in it, so a process may hold any number of runs, one after
// another or side by side on different threads. A run is used once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exec/host.h"
#include "exec/records.h"
#include "expr/evaluate.h"
#include "model/stablelist.h"
#include "script/codepage.h"
#include "script/encoding.h"
#include "script/fatal.h"

// Thrown when a run has executed as many statements as its budget allows;
// like a host's exception it passes through the entry points to the caller,
// who knows why it set a budget. The run ends where it stands.
struct CStatementBudgetSpent {};

class CArgs;

class CScriptRun : public CEvaluator {
public:
    CScriptRun() = default;

    CScriptHost& Host() { return *m_host; }
    // The host must outlive the run; until one is set the standard host serves.
    void SetHost(CScriptHost& host) { m_host = &host; }

    // The entry points (driver.cpp). Each runs main of a script with the
    // argument string `mainArgs` and returns when main returns, or with the
    // error that ended the run. Exceptions of the host (a headless run's end)
    // pass through. RunFile decides the file's encoding by `choice`; RunText
    // takes text in the encoding it is given.
    std::optional<CScriptError> RunFile(const std::string& path, std::string_view mainArgs,
                                        EEncodingChoice choice = EEncodingChoice::Auto);
    std::optional<CScriptError> RunText(std::string bytes, std::string_view mainArgs,
                                        ETextEncoding encoding = ETextEncoding::Cp932);

    // The stages the entry points go through; these throw CScriptError.
    // Prepare strips the comments, builds the function table and declares
    // the globals; RunMain calls main and runs until it returns.
    void Prepare(std::string bytes, ETextEncoding encoding = ETextEncoding::Cp932);
    void RunMain(std::string_view mainArgs);

    // Bounds the run to `statements` executed statements, a loop's test at
    // the end of a pass counting as one, so that a run whose script never
    // ends (a fuzzer's input) ends anyway. Without a budget there is no limit.
    void SetStatementBudget(int64_t statements) { m_statementsLeft = statements; }

    // Called once per statement and per loop test. Without a budget the
    // count starts so high that no run ever spends it, which keeps the test
    // to one decrement.
    void SpendStatement() {
        if (m_statementsLeft-- == 0) throw CStatementBudgetSpent{};
    }

    // With the cache off every statement and expression is decoded again at
    // every visit; the differential tests compare the two.
    void SetDecodeCache(bool on) { m_cacheOn = on; }
    bool DecodeCacheOn() const { return m_cacheOn; }

    // ---- decoded statements (records.cpp) -------------------------------------
    // Sizes the cache to the prepared text; before the first statement runs.
    void PrepareCache();
    // The record of the statement at `pos`, which holds no filler byte:
    // decoded on the first visit, or on every visit with the cache off. A
    // statement that cannot be decoded is reported, and never remembered.
    CStatementRecord& RecordAt(int32_t pos) {
        if (m_cacheOn) {
            const int32_t entry = m_recordAt[static_cast<size_t>(pos)];
            if (entry >= kFirstRecord) return RecordOfEntry(entry);
        }
        return DecodeAt(pos);
    }
    // The first offset at or after `pos`, which holds filler, that holds
    // none; only with the cache on (without it the executor steps byte by byte).
    int32_t FillerEnd(int32_t pos) {
        const int32_t entry = m_recordAt[static_cast<size_t>(pos)];
        return entry <= kFillerEndsAt ? FillerEndOfEntry(entry) : MeasureFiller(pos);
    }
    // With the cache on, for a position below `limit`: the record of the
    // statement at `pos` when it has been decoded, after stepping `pos` over
    // filler whose end is known (never to `limit` or beyond: there the step
    // stops, and null is returned). Null when the cache knows nothing here.
    CStatementRecord* KnownStatementAt(int32_t& pos, int32_t limit) {
        int32_t entry = m_recordAt[static_cast<size_t>(pos)];
        if (entry <= kFillerEndsAt) {
            pos = std::min(FillerEndOfEntry(entry), limit);
            if (pos == limit) return nullptr;
            entry = m_recordAt[static_cast<size_t>(pos)];
        }
        return entry >= kFirstRecord ? &RecordOfEntry(entry) : nullptr;
    }
    // The record of the statement the run reaches from `from` through
    // `link` when it lies below `limit` (so that no loop and no body ends on
    // the way) and has been decoded; null otherwise.
    CStatementRecord* Follow(CLink& link, int32_t from, int32_t limit) {
        if (link.at >= limit) return nullptr;
        return link.record ? link.record : ResolveLink(link, from, limit);
    }
    // The call statement that pushed the top frame, noted when it did: when
    // the frame returns, the run goes on after it. Noted in both modes, read
    // only with the cache on, whose records stay put.
    void NoteCaller(CStatementRecord& record) {
        const auto depth = static_cast<size_t>(Depth());
        if (depth >= m_callers.size()) m_callers.resize(depth + 1);
        m_callers[depth] = &record;
    }
    CStatementRecord& CallerOfTop() { return *m_callers[static_cast<size_t>(Depth())]; }
    // A built-in statement's arguments (statements.h defines it: CArgs is
    // complete there).
    inline CArgs ArgsOf(CStatementRecord& record);
    // A call's bindings, record.bindCount of them.
    const CBinding* BindingsOf(const CStatementRecord& record) const {
        return m_bindings.data() + record.bindFirst;
    }
    // Appends the bindings of a call of `target` with `argText` to `out`,
    // compiling the pieces when `compile` is set.
    void PlanBindings(const CCallTarget& target, std::string_view argText, bool compile, std::vector<CBinding>& out);
    // A loop statement's plan; `fresh` tells whether it is still to be made.
    CLoopPlan& LoopPlanOf(CStatementRecord& record, bool& fresh);
    // An expression to keep with a record: compiled when the cache is on,
    // null (evaluated from its text at every visit) when it is off.
    const CCompiledExpr* KeepExpression(std::string_view expression) {
        return m_cacheOn ? Compile(expression) : nullptr;
    }

    // The conversion message uses for code-page text, kept open for the run.
    CCp932Converter& Converter() { return m_converter; }

private:
    CCp932Converter m_converter;
    CScriptHost m_standardHost;
    CScriptHost* m_host = &m_standardHost;
    int64_t m_statementsLeft = INT64_MAX;

    CStatementRecord& DecodeAt(int32_t pos);
    [[gnu::noinline]] CStatementRecord* ResolveLink(CLink& link, int32_t from, int32_t limit);
    int32_t MeasureFiller(int32_t pos);
    void Decode(int32_t pos, CStatementRecord& record);

    // The cache: an entry for each text offset, the records, and the lists
    // they point into. With the cache off the lists hold only the statement
    // being run, and the record is m_scratch.
    bool m_cacheOn = true;
    // Per offset: kNotSeen, kFirstRecord + a record's index, or for filler
    // kFillerEndsAt - the end of its run.
    static constexpr int32_t kNotSeen = 0;
    static constexpr int32_t kFirstRecord = 1;
    static constexpr int32_t kFillerEndsAt = -1;
    CStatementRecord& RecordOfEntry(int32_t entry) { return m_records[static_cast<size_t>(entry - kFirstRecord)]; }
    static int32_t FillerEndOfEntry(int32_t entry) { return kFillerEndsAt - entry; }
    COffsetTable m_recordAt;
    CStableList<CStatementRecord> m_records;  // records point at each other
    CStatementRecord m_scratch;
    CLoopPlan m_scratchPlan;
    std::vector<std::string_view> m_argPieces;
    std::vector<const CCompiledExpr*> m_argExprs;  // per piece: compiled on its first evaluation, null before
    std::vector<CBinding> m_bindings;
    std::vector<CLoopPlan> m_loopPlans;
    std::vector<CStatementRecord*> m_callers;  // by depth
    std::vector<std::string_view> m_split;  // scratch for splitting argument texts
};
