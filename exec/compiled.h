// compiled.h: the compiled script, what a run keeps of its statements.
//
// Everything here depends on the prepared text alone: a statement's record,
// its argument pieces and their compiled expressions, a call's bindings, a
// loop's plan, where filler ends. It is kept apart from the run's state (the
// frames, the variables, the host), and in storage that never moves, so
// that records, links and argument lists point straight at each other and
// stay valid however much more is decoded. With the cache off nothing is
// kept: every visit decodes into one scratch record again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "exec/records.h"
#include "expr/evaluate.h"
#include "model/stablelist.h"

// Runs of contiguous elements, handed out from chunks that are never
// reallocated: a statement's argument pieces stay one array, and stay put.
// Reset hands the chunks out again from the start, for scratch use.
template <typename T, size_t kChunk = 256>
class CStableSpans {
public:
    T* Take(size_t count) {
        if (count == 0) return nullptr;
        while (m_chunk < m_chunks.size() && m_chunks[m_chunk].size - m_used < count) NextChunk();
        if (m_chunk == m_chunks.size()) {
            const size_t size = std::max(count, kChunk);
            m_chunks.push_back({std::make_unique<T[]>(size), size});
        }
        T* span = m_chunks[m_chunk].elements.get() + m_used;
        std::fill(span, span + count, T{});
        m_used += count;
        return span;
    }
    void Reset() {
        m_chunk = 0;
        m_used = 0;
    }

private:
    struct CChunk {
        std::unique_ptr<T[]> elements;
        size_t size = 0;
    };
    void NextChunk() {
        ++m_chunk;
        m_used = 0;
    }
    std::vector<CChunk> m_chunks;
    size_t m_chunk = 0;  // the chunk being handed out
    size_t m_used = 0;   // of it
};

class CCompiledScript {
public:
    // With the cache off every statement and expression is decoded again at
    // every visit; the differential tests compare the two.
    void SetRemembering(bool on) { m_remember = on; }
    bool Remembering() const { return m_remember; }
    // Sizes the offset table to the prepared text; before the first statement runs.
    void Prepare(int32_t textSize);

    // The record of the statement at `pos`, which holds no filler byte:
    // compiled on the first visit, or on every visit with the cache off. A
    // statement that cannot be decoded is reported (through `run`), and
    // never remembered.
    CStatementRecord& RecordAt(CEvaluator& run, int32_t pos) {
        if (m_remember) {
            const int32_t entry = m_recordAt[static_cast<size_t>(pos)];
            if (entry >= kFirstRecord) return RecordOfEntry(entry);
        }
        return CompileAt(run, pos);
    }
    // The first offset at or after `pos`, which holds filler, that holds
    // none; only with the cache on.
    int32_t FillerEnd(std::string_view text, int32_t pos) {
        const int32_t entry = m_recordAt[static_cast<size_t>(pos)];
        return entry <= kFillerEndsAt ? FillerEndOfEntry(entry) : MeasureFiller(text, pos);
    }
    // The first offset at or after `pos` that holds no filler; only with the
    // cache on, which knows it without reading the text once it has been
    // this way.
    int32_t PastFiller(std::string_view text, int32_t pos) {
        const int32_t entry = m_recordAt[static_cast<size_t>(pos)];
        if (entry >= kFirstRecord) return pos;
        if (entry <= kFillerEndsAt) return FillerEndOfEntry(entry);
        return pos < static_cast<int32_t>(text.size()) && IsStatementFiller(text[static_cast<size_t>(pos)])
                   ? MeasureFiller(text, pos)
                   : pos;
    }

    // Appends the bindings of a call of `target` with `argText` to `out`,
    // compiling the pieces when `compile` is set.
    static void PlanBindings(CEvaluator& run, const CCallTarget& target, std::string_view argText, bool compile,
                             std::vector<CBinding>& out);
    // A loop statement's plan; `fresh` tells whether it is still to be made.
    CLoopPlan& LoopPlanOf(CStatementRecord& record, bool& fresh);
    // An expression to keep with a record: compiled when the cache is on,
    // null (evaluated from its text at every visit) when it is off.
    const CCompiledExpr* KeepExpression(CEvaluator& run, std::string_view expression) {
        return m_remember ? run.Compile(expression) : nullptr;
    }

private:
    CStatementRecord& CompileAt(CEvaluator& run, int32_t pos);
    void CompileStatement(CEvaluator& run, int32_t pos, CStatementRecord& record);
    void KeepArguments(CEvaluator& run, CStatementRecord& record);
    void KeepBindings(CEvaluator& run, CStatementRecord& record);
    int32_t MeasureFiller(std::string_view text, int32_t pos);

    bool m_remember = true;
    // Per offset: kNotSeen, kFirstRecord + a record's index, or for filler
    // kFillerEndsAt - the end of its run.
    static constexpr int32_t kNotSeen = 0;
    static constexpr int32_t kFirstRecord = 1;
    static constexpr int32_t kFillerEndsAt = -1;
    CStatementRecord& RecordOfEntry(int32_t entry) { return m_records[static_cast<size_t>(entry - kFirstRecord)]; }
    static int32_t FillerEndOfEntry(int32_t entry) { return kFillerEndsAt - entry; }
    COffsetTable m_recordAt;
    CStableList<CStatementRecord> m_records;  // records point at each other
    CStableSpans<std::string_view> m_pieces;
    CStableSpans<const CCompiledExpr*> m_pieceExprs;  // per piece: compiled on its first evaluation, null before
    CStableSpans<CBinding> m_bindings;
    CStableList<CLoopPlan> m_loopPlans;
    // With the cache off: the one record and plan, and the spans, reset at
    // every visit.
    CStatementRecord m_scratch;
    CLoopPlan m_scratchPlan;
    std::vector<std::string_view> m_split;  // scratch for splitting argument texts
    std::vector<CBinding> m_planned;        // scratch for planning bindings
};
