// run.h: the run object, one script's run from its file to the end of main.
//
// CScriptRun is the top of the run object: to the shared state and the
// evaluator it adds the host, the compiled script (compiled.h) and the
// state of a run that pauses. Everything a run
// needs lives in it, so a process may hold any number of runs, one after
// another or side by side on different threads. A run is used once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exec/compiled.h"
#include "exec/host.h"
#include "exec/records.h"
#include "expr/evaluate.h"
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
    // takes text in the encoding it is given. Both are loops over
    // RunUntilPause that hand each wait to the host.
    std::optional<CScriptError> RunFile(const std::string& path, std::string_view mainArgs,
                                        EEncodingChoice choice = EEncodingChoice::Auto);
    // `slice`: how many statements RunUntilPause may run before the host is
    // called between slices (CScriptHost::BetweenSlices); tests and the
    // fuzzer vary it to prove that a paused run resumes exactly.
    static constexpr int64_t kStatementsBetweenHostCalls = int64_t{1} << 16;
    std::optional<CScriptError> RunText(std::string bytes, std::string_view mainArgs,
                                        ETextEncoding encoding = ETextEncoding::Cp932,
                                        int64_t slice = kStatementsBetweenHostCalls);

    // The stages the entry points go through; these throw CScriptError.
    // Prepare strips the comments, builds the function table and declares
    // the globals; StartMain binds main's arguments and enters it; RunMain
    // does that and runs until main returns, waiting on the host.
    void Prepare(std::string bytes, ETextEncoding encoding = ETextEncoding::Cp932);
    void StartMain(std::string_view mainArgs);
    void RunMain(std::string_view mainArgs, int64_t slice = kStatementsBetweenHostCalls);

    // ---- runs that pause (run.cpp) -------------------------------------------
    // Why RunUntilPause returned. A run that has to wait does not wait
    // itself: a caller whose thread must never block (a browser page) comes
    // back when the time is up, a desktop run hands the wait to its host.
    enum class EPause : uint8_t {
        Waited,        // a wait statement ran; waitMilliseconds is what it asked for
        SliceSpent,    // the statements allowed for this call have run
        MainReturned,  // the run is over; every later call says so again
    };
    struct CPause {
        EPause reason = EPause::MainReturned;
        int32_t waitMilliseconds = 0;  // wait's argument after truncation, negative ones as they are
    };
    // Runs on from where the run stands, after StartMain, until a wait has
    // run, `statements` more statements have run (a loop's test at the end
    // of a pass counting as one), or main has returned. A script error is
    // thrown, and ends the run; the run may be resumed after any other
    // pause and goes on exactly where it stopped.
    CPause RunUntilPause(int64_t statements);
    static constexpr int64_t kNoSliceLimit = INT64_MAX;

    // Bounds the whole run to `statements` executed statements, counted as
    // above, so that a run whose script never ends (a fuzzer's input) ends
    // anyway: CStatementBudgetSpent is thrown at the first statement beyond
    // it. Without a budget there is no limit.
    void SetStatementBudget(int64_t statements) { m_runLeft = statements; }
    // What is left of that budget between slices: a caller that counts the
    // statements run (a debugger) takes the difference across a slice.
    int64_t StatementBudgetLeft() const { return m_runLeft; }

    // Called once per statement and per loop test, before it runs. True
    // while the slice may go on; false, the statement not run, when the
    // slice is spent or a wait has asked to pause. The common case is one
    // decrement and a test.
    bool SpendStatement() { return m_statementsLeft-- != 0 || OutOfStatements(); }
    // The stepping loop holds the count in a variable of its own while it
    // runs (CStatementCount, run.cpp) and hands it back around what reads
    // it here; these move it.
    int64_t StatementsLeft() const { return m_statementsLeft; }
    void SetStatementsLeft(int64_t left) { m_statementsLeft = left; }
    // SpendStatement's slow way, for a count that has run out (it stands at
    // -1): false, the count 0, unless the whole run's budget is spent.
    [[gnu::noinline]] bool OutOfStatements();
    // wait's handler: the slice ends before the next statement runs, and
    // the caller does the waiting.
    void AskToWait(int32_t milliseconds) {
        m_waitAsked = true;
        m_waitMilliseconds = milliseconds;
        m_leftWhenWaitAsked = m_statementsLeft;
        m_statementsLeft = 0;
    }
    // The depth of main's frame, where the stepping loop stops.
    static constexpr int32_t kMainDepth = 0;

    // With the cache off every statement and expression is decoded again at
    // every visit; the differential tests compare the two.
    void SetDecodeCache(bool on) { m_script.SetRemembering(on); }
    bool DecodeCacheOn() const { return m_script.Remembering(); }

    // ---- the compiled script (compiled.h) ---------------------------------------
    CCompiledScript& Script() { return m_script; }
    CStatementRecord& RecordAt(int32_t pos) { return m_script.RecordAt(*this, pos); }
    int32_t FillerEnd(int32_t pos) { return m_script.FillerEnd(Text(), pos); }
    // Where the statement that `link` leads to from `from` starts: past the
    // filler there. Worked out on the link's first use and kept in it.
    int32_t LinkEnd(CLink& link, int32_t from) {
        return link.at >= 0 ? link.at : ResolveLink(link, from);
    }
    // The way a run goes on when no link knows it: it never knows a record.
    CLink* NoLink() { return &m_noLink; }
    // The call statement that pushed the top frame, noted in the frame when
    // it did: when the frame returns, the run goes on after it, by its link.
    void NoteCaller(CStatementRecord& record) { Top().m_caller = &record; }
    CStatementRecord& CallerOfTop() { return *Top().m_caller; }
    // A built-in statement's arguments (statements.h defines it: CArgs is
    // complete there).
    inline CArgs ArgsOf(CStatementRecord& record);
    const CCompiledExpr* KeepExpression(std::string_view expression) {
        return m_script.KeepExpression(*this, expression);
    }

    // The conversion message uses for code-page text, kept open for the run.
    CCp932Converter& Converter() { return m_converter; }

private:
    CCp932Converter m_converter;
    CScriptHost m_standardHost;
    CScriptHost* m_host = &m_standardHost;
    // The statements this slice may still run; the rest of the whole run's
    // budget waits in m_runLeft until the slice ends.
    int64_t m_statementsLeft = 0;
    int64_t m_runLeft = INT64_MAX;
    bool m_waitAsked = false;
    int32_t m_waitMilliseconds = 0;
    int64_t m_leftWhenWaitAsked = 0;
    bool m_mainReturned = false;
    CLink m_noLink;
    CPause EndSlice(CPause pause);

    [[gnu::noinline]] int32_t ResolveLink(CLink& link, int32_t from);

    CCompiledScript m_script;
};
