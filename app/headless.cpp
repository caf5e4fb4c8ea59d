// headless.cpp: the headless run with the program's parts.
#include "app/headless.h"

#include <exception>

#include "app/joystick_sdl.h"
#include "app/png.h"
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

    CHeadlessOutcome outcome;
    try {
        outcome = run.Run();
    } catch (...) {
        // Out of memory: reported like a script error, with the frame as it
        // stood, and exit code 1.
        outcome.error = ScriptStoppedError(std::current_exception());
    }
    const bool wantPicture = !options.m_pngPath.empty() && outcome.scriptRead;
    if (outcome.error) {
        WriteScriptErrorToStderr(*outcome.error);
        // The picture shows the frame as it stood at the error.
        if (wantPicture) SaveFramePng(options.m_pngPath, run.Frame(), options.m_sourcePath);
        return kExitScriptError;
    }
    if (wantPicture && !SaveFramePng(options.m_pngPath, run.Frame(), options.m_sourcePath)) return 1;
    return 0;
}
