// debugrun.h: a run that a person (or a test) drives: one statement at a
// time, over a call, out of a function, on to a breakpoint, or on to the
// K-th statement, with the state readable at every stop.
//
// It is made of the core's sliced run: each move runs RunUntilPause in
// slices sized to reach the next stop (one statement while every statement
// must be looked at: stepping over, a breakpoint set, a listener; otherwise
// one slice for the whole stretch), so the stepping loop knows nothing of
// it and a run paused here goes on exactly as if it had never paused. Time
// is the virtual clock's: wait moves it on and the turtle steps on its
// canvas, as in a headless run.
//
// Statements are numbered from 1 in the order they run, a loop's test at
// the end of a pass counting as one; the declarations before main are not
// statements.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "exec/clock.h"
#include "exec/host.h"
#include "exec/run.h"
#include "debugger/runview.h"
#include "script/fatal.h"

class CDebugRun {
public:
    // The parts must outlive the run. `tickLimit`: the turtle steps the run
    // lasts (as --ticks), -1 for no limit.
    CDebugRun(COutputSink& output, CJoystickSource& joysticks, int64_t tickLimit = -1,
              ECanvasPixels pixels = ECanvasPixels::Kept);
    CDebugRun(const CDebugRun&) = delete;
    CDebugRun& operator=(const CDebugRun&) = delete;

    // Prepares the script and enters main: the run then stands before its
    // first statement. False, the run ended with Error(), when the script
    // cannot be prepared or main cannot be entered.
    bool Start(std::string bytes, std::string_view mainArgs, ETextEncoding encoding = ETextEncoding::Cp932);

    enum class EStop : uint8_t {
        Paused,      // where the move was to end
        Breakpoint,  // before a statement on a line with a breakpoint
        Ended,       // main returned, an error ended the run, or the tick limit came
    };
    EStop Step();
    // Runs the statement and any call it makes, stopping before the next
    // statement of this function or of its caller.
    EStop StepOver();
    // Runs until the current function has returned; from main, to the end.
    EStop StepOut();
    // Runs until a breakpoint or the end.
    EStop Continue();
    // Runs until `statements` statements have run in all (any wait the last
    // one asked for having passed), breakpoints ignored.
    EStop RunTo(int64_t statements);

    // No move runs past this many statements in all: a host that must
    // come back now and then (a page's frame) moves by stretches. A move
    // that stops here says Paused. No limit by default.
    void SetStatementLimit(int64_t statements) { m_limit = statements; }

    void SetBreakpoint(int32_t line, bool on);
    void ClearBreakpoints() { m_breakpoints.clear(); }
    const std::set<int32_t>& Breakpoints() const { return m_breakpoints; }

    // Told before each statement runs: its number, its place and the
    // virtual milliseconds when it runs. While one is set the run goes a
    // statement at a time.
    using CStatementListener = std::function<void(int64_t number, const CStatementPlace& place, int64_t ms)>;
    void SetStatementListener(CStatementListener listener) { m_listener = std::move(listener); }

    // ---- the state at the stop ------------------------------------------------
    bool Ended() const { return m_ended; }
    bool MainReturned() const { return m_mainReturned; }
    // The error that ended the run, if one did.
    const std::optional<CScriptError>& Error() const { return m_error; }
    // The last turtle step the limit allowed came while the script waited.
    bool TickLimitReached() const { return m_tickLimitReached; }
    int64_t StatementsRun() const { return m_statements; }
    // The statement about to run; line 0 when none is (the run has ended).
    const CStatementPlace& Next() const { return m_next; }
    int32_t Depth() const { return m_run.HasFrame() ? m_run.Depth() : -1; }
    std::vector<CFrameView> CallStack() const { return ::CallStack(m_run); }
    std::vector<CVariableView> Globals() const { return ::Globals(m_run); }
    CTurtleView Turtle() const { return TurtleOf(m_run, m_clock.Canvas()); }
    int64_t ClockMs() const { return m_clock.ClockMs(); }
    CVirtualClock& Clock() { return m_clock; }
    const CScriptRun& Run() const { return m_run; }

private:
    // Runs on for at most `most` statements, stopping early after a
    // statement when `stopHere` says so (it is asked only when `looking`,
    // which makes the slices one statement long).
    EStop Advance(int64_t most, bool looking, const std::function<bool()>& stopHere);
    void RunSlice(int64_t statements);
    void EndWith(CScriptError error);
    bool AtBreakpoint() const { return m_breakpoints.contains(m_next.line); }

    CScriptRun m_run;
    CVirtualClock m_clock;
    CComposedHost m_host;
    std::set<int32_t> m_breakpoints;
    CStatementListener m_listener;
    CStatementPlace m_next;
    int64_t m_statements = 0;
    int64_t m_limit = INT64_MAX;
    bool m_started = false;
    bool m_ended = false;
    bool m_mainReturned = false;
    bool m_tickLimitReached = false;
    std::optional<CScriptError> m_error;
};
