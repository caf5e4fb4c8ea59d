// headless.h: running a script without a window, on the virtual clock.
//
// The run of --headless, made of the host's parts: the virtual clock and its
// canvas (clock.h), the output sink and the joystick source the program
// passes in. It needs no window system, so every program over the core runs
// headless the same way; writing the picture is the program's job.
#pragma once

#include <optional>

#include "exec/clock.h"
#include "exec/cmdline.h"
#include "exec/host.h"
#include "exec/run.h"
#include "script/fatal.h"

struct CHeadlessOutcome {
    std::optional<CScriptError> error;  // what ended the run, if an error did
    // False when the script could not be read: nothing ran, and there is no
    // picture of the run to show.
    bool scriptRead = true;
};

class CHeadlessRun {
public:
    // The parts must outlive the run. `options`: the script, its words and
    // encoding, and --ticks.
    CHeadlessRun(const CCommandLine& options, COutputSink& output, CJoystickSource& joysticks);

    // Runs main to its end, to an error or to the last step --ticks allows,
    // then takes the steps still missing up to the limit. An exception that
    // is not the script's (out of memory) passes through; the frame then
    // stands where the run stopped.
    CHeadlessOutcome Run();

    // The frame after the last step; without pixels when the options ask
    // for no picture.
    const CPixelBuffer& Frame() { return m_clock.Frame(); }
    const CVirtualClock& Clock() const { return m_clock; }
    void SetStepObserver(CStepObserver* observer) { m_clock.SetStepObserver(observer); }

private:
    const CCommandLine& m_options;
    CScriptRun m_run;
    CVirtualClock m_clock;
    CComposedHost m_host;
};
