// headless.cpp: the headless run with the program's parts.
#include "app/headless.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "app/joystick_sdl.h"
#include "app/png.h"
#include "app/recorders.h"
#include "app/report.h"
#include "app/streams.h"
#include "app/worker.h"
#include "exec/headless.h"
#include "debugger/countedrun.h"

namespace {

// The run, whichever kind, with the picture files and the report.
template <typename CRun>
int FinishHeadless(const CCommandLine& options, CRun& run) {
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

// --trace's file, opened before the run so that a name that cannot be
// written is reported before anything runs.
bool TraceUnwritable(const std::string& path) {
    std::fprintf(stderr, "quillpath: cannot write the trace file %s\n", ShownWord(path).c_str());
    return false;
}

struct CTraceFile {
    std::ofstream stream;
    bool Open(const std::string& path) {
        if (path.empty()) return true;
        stream.open(path, std::ios::binary | std::ios::trunc);
        return stream ? true : TraceUnwritable(path);
    }
};

}  // namespace

int RunHeadless(const CCommandLine& options) {
    // Joysticks work without a window; without a joystick subsystem the
    // script's queries answer "no driver". The script runs on this thread,
    // so the subsystem can start at its first query: a script that never
    // asks does not wait for the devices to be enumerated.
    CSdlJoystickSource joysticks;
    joysticks.OpenOnFirstQuery();
    if (!options.CountsStatements()) {
        CHeadlessRun run(options, CheckedStandardOutput(), joysticks);
        return FinishHeadless(options, run);
    }
    CTraceFile trace;
    if (!trace.Open(options.m_tracePath)) return 1;
    CCountedHeadlessRun run(options, CheckedStandardOutput(), joysticks,
                            options.m_tracePath.empty() ? nullptr : &trace.stream);
    const int code = FinishHeadless(options, run);
    trace.stream.flush();
    if (!options.m_tracePath.empty() && !trace.stream) TraceUnwritable(options.m_tracePath);
    return code == 0 && !options.m_tracePath.empty() && !trace.stream ? 1 : code;
}
