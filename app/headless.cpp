// headless.cpp: the virtual clock and the headless run.
#include "app/headless.h"

#include <algorithm>
#include <cstdio>

#include "app/png.h"
#include "app/report.h"
#include "exec/run.h"

CHeadlessHost::CHeadlessHost(const CTurtleSnapshot& turtle, int64_t stepLimit, int32_t canvasWidth,
                             int32_t canvasHeight)
    : m_turtle(turtle), m_stepLimit(stepLimit), m_canvas(canvasWidth, canvasHeight) {}

void CHeadlessHost::Wait(int32_t milliseconds) {
    const int64_t before = m_clockMs;
    m_clockMs += std::max<int32_t>(milliseconds, 0);
    // One step for every multiple of 10 ms in (before, now].
    for (int64_t due = m_clockMs / 10 - before / 10; due > 0; --due) {
        TakeStep();
        if (LimitReached()) throw CHeadlessRunOver{};
    }
}

void CHeadlessHost::TakeRemainingSteps() {
    while (m_stepLimit >= 0 && m_steps < m_stepLimit) TakeStep();
}

void CHeadlessHost::TakeSteps(int64_t count) {
    for (; count > 0 && !LimitReached(); --count) TakeStep();
}

const CPixelBuffer& CHeadlessHost::Frame() {
    m_canvas.ComposeFrame();
    return m_canvas.Frame();
}

void CHeadlessHost::TakeStep() {
    // The same reads as the window's repaint: the published turtle values.
    // Only the last frame is ever looked at, so it is composed on demand.
    m_canvas.Advance(m_turtle.Read());
    ++m_steps;
}

int RunHeadless(const CCommandLine& options) {
    CScriptRun run;
    CHeadlessHost host(run.Turtle(), options.HasTicks() ? options.m_ticks : -1);
    run.SetHost(host);
    // Joysticks work without a window; without a joystick subsystem the
    // script's queries answer "no driver".
    SdlJoysticks().Open();

    // The script runs on this thread: its calls live on the run's own frame
    // stack, not on this thread's.
    std::optional<CScriptError> error;
    try {
        error = run.RunFile(options.m_sourcePath, options.m_args, options.m_encoding);
    } catch (const CHeadlessRunOver&) {
        // The last allowed step came while the script waited: the run is
        // over, and the script simply stops where it stands.
    }
    if (error) {
        WriteScriptErrorToStderr(*error);
        // The picture shows the frame as it stood at the error.
        if (!options.m_pngPath.empty()) SaveFramePng(options.m_pngPath, host.Frame(), options.m_sourcePath);
        return kExitScriptError;
    }

    host.TakeRemainingSteps();
    if (!options.m_pngPath.empty() &&
        !SaveFramePng(options.m_pngPath, host.Frame(), options.m_sourcePath))
        return 1;
    return 0;
}
