// countedrun.h: the headless run that counts its statements: --trace
// writes a line for each one as it runs, --statements ends the run where a
// given statement would begin.
//
// It runs as the plain headless run does (exec/headless.h), on the same
// virtual clock and canvas, but through the debugger's run (debugrun.h), so
// that its statement numbers and its picture at K are those a debugger
// shows at K.
#pragma once

#include <ostream>

#include "exec/cmdline.h"
#include "exec/headless.h"
#include "debugger/debugrun.h"

class CCountedHeadlessRun {
public:
    // The parts must outlive the run. `trace`: where the trace lines go, or
    // null for none.
    CCountedHeadlessRun(const CCommandLine& options, COutputSink& output, CJoystickSource& joysticks,
                        std::ostream* trace);

    // Runs main to its end, to an error, to the last step --ticks allows or
    // to the end --statements asks for; after main's end, the steps still
    // missing up to --ticks are taken.
    CHeadlessOutcome Run();

    const CPixelBuffer& Frame() { return m_debug.Clock().Frame(); }
    const CVirtualClock& Clock() { return m_debug.Clock(); }
    void SetStepObserver(CStepObserver* observer) { m_debug.Clock().SetStepObserver(observer); }

private:
    const CCommandLine& m_options;
    CDebugRun m_debug;
};

// One line of --trace: the statement's number, its line and the virtual
// milliseconds when it ran, separated by tabs.
void WriteTraceLine(std::ostream& out, int64_t number, int32_t line, int64_t ms);
