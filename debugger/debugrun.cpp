// debugrun.cpp: moving a run by statements, calls, breakpoints and counts.
#include "debugger/debugrun.h"

#include <limits>

CDebugRun::CDebugRun(COutputSink& output, CJoystickSource& joysticks, int64_t tickLimit, ECanvasPixels pixels)
    : m_clock(m_run.Turtle(), tickLimit, kCanvasWidth, kCanvasHeight, pixels), m_host(output, m_clock, joysticks) {
    m_run.SetHost(m_host);
}

bool CDebugRun::Start(std::string bytes, std::string_view mainArgs, ETextEncoding encoding) {
    m_started = true;
    try {
        m_run.Prepare(std::move(bytes), encoding);
        m_run.StartMain(mainArgs);
    } catch (CScriptError& error) {
        EndWith(std::move(error));
        return false;
    }
    // Before the first statement, past the filler that leads to it.
    RunSlice(0);
    return !m_error;
}

void CDebugRun::EndWith(CScriptError error) {
    m_error = std::move(error);
    m_ended = true;
    m_next = {};
}

// One slice, then on to the place of the statement after it without running
// it (a slice of none): past the filler, out of the bodies that have ended,
// so that the run stands where that statement begins. A wait the slice asked
// for passes on the virtual clock first.
void CDebugRun::RunSlice(int64_t statements) {
    const int64_t budgetBefore = m_run.StatementBudgetLeft();
    try {
        CScriptRun::CPause pause = m_run.RunUntilPause(statements);
        m_statements += budgetBefore - m_run.StatementBudgetLeft();
        if (pause.reason == CScriptRun::EPause::Waited) {
            m_clock.Wait(pause.waitMilliseconds);
            pause = m_run.RunUntilPause(0);
        }
        if (pause.reason == CScriptRun::EPause::MainReturned) {
            m_mainReturned = true;
            m_ended = true;
        }
    } catch (CScriptError& error) {
        // The slice ended without handing its unspent statements back to
        // the budget; they are still its count. The statement that failed
        // began, and counts as run.
        m_statements += budgetBefore - m_run.StatementBudgetLeft() - m_run.StatementsLeft();
        EndWith(std::move(error));
        return;
    } catch (const CHeadlessRunOver&) {
        m_tickLimitReached = true;
        m_ended = true;
    }
    m_next = m_ended ? CStatementPlace{} : NextStatement(m_run, false);
}

CDebugRun::EStop CDebugRun::Advance(int64_t most, bool looking, const std::function<bool()>& stopHere) {
    const int64_t target = most > m_limit - m_statements ? m_limit : m_statements + most;
    const bool single = looking || m_listener;
    while (!m_ended && m_statements < target) {
        if (m_listener) m_listener(m_statements + 1, m_next, m_clock.ClockMs());
        RunSlice(single ? 1 : target - m_statements);
        if (m_ended) return EStop::Ended;
        if (looking && AtBreakpoint()) return EStop::Breakpoint;
        if (looking && stopHere && stopHere()) return EStop::Paused;
    }
    return m_ended ? EStop::Ended : EStop::Paused;
}

namespace {
constexpr int64_t kAll = std::numeric_limits<int64_t>::max();
}

CDebugRun::EStop CDebugRun::Step() {
    // A breakpoint on the next line is where stepping stops anyway.
    const EStop stop = Advance(1, true, nullptr);
    return stop == EStop::Breakpoint ? EStop::Paused : stop;
}

CDebugRun::EStop CDebugRun::StepOver() {
    const int32_t depth = Depth();
    return Advance(kAll, true, [&] { return Depth() <= depth; });
}

CDebugRun::EStop CDebugRun::StepOut() {
    const int32_t depth = Depth();
    return Advance(kAll, true, [&] { return Depth() < depth; });
}

CDebugRun::EStop CDebugRun::Continue() { return Advance(kAll, !m_breakpoints.empty(), nullptr); }

CDebugRun::EStop CDebugRun::RunTo(int64_t statements) {
    if (statements <= m_statements) return m_ended ? EStop::Ended : EStop::Paused;
    return Advance(statements - m_statements, false, nullptr);
}

void CDebugRun::SetBreakpoint(int32_t line, bool on) {
    if (on) m_breakpoints.insert(line);
    else m_breakpoints.erase(line);
}
