// headless.cpp: the headless run with the program's parts.
#include "app/headless.h"

#include <exception>

#include "app/joystick_sdl.h"
#include "app/png.h"
#include "app/recorders.h"
#include "app/report.h"
#include "app/streams.h"
#include "app/worker.h"
#include "exec/headless.h"

int RunHeadless(const CCommandLine& options) {
    // Joysticks work without a window; without a joystick subsystem the
    // script's queries answer "no driver". The script runs on this thread,
    // so the subsystem can start at its first query: a script that never
    // asks does not wait for the devices to be enumerated.
    CSdlJoystickSource joysticks;
    joysticks.OpenOnFirstQuery();
    CHeadlessRun run(options, CheckedStandardOutput(), joysticks);
    CPictureRecorders recorders;
    if (!recorders.Start(options)) return 1;
    run.SetStepObserver(&recorders);

    CHeadlessOutcome outcome;
    try {
        outcome = run.Run();
    } catch (...) {
        // Out of memory: reported like a script error, with the frame as it
        // stood, and exit code 1.
        outcome.error = ScriptStoppedError(std::current_exception());
    }
    if (!outcome.scriptRead) recorders.Abandon();
    if (outcome.error) WriteScriptErrorToStderr(*outcome.error, options);
    // After an error the pictures show the run as it stood at the error.
    const bool wantPicture = !options.m_pngPath.empty() && outcome.scriptRead;
    bool written = !wantPicture || SaveFramePng(options.m_pngPath, run.Frame(), options.m_sourcePath);
    written = recorders.Finish(run.Frame(), run.Clock().Canvas().Marker(), run.Clock().Steps()) && written;
    if (outcome.error) return kExitScriptError;
    return written ? 0 : 1;
}
