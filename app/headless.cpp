// headless.cpp: the virtual clock and the headless run.
#include "app/headless.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>

#include "app/png.h"
#include "app/report.h"
#include "app/worker.h"
#include "exec/run.h"

CHeadlessHost::CHeadlessHost(const CTurtleSnapshot& turtle, int64_t stepLimit, int32_t canvasWidth,
                             int32_t canvasHeight)
    : m_turtle(turtle), m_stepLimit(stepLimit), m_canvas(canvasWidth, canvasHeight) {}

namespace {
// The same bits, not merely equal values: only then is the next step sure to
// come out the same (a NaN is never equal, -0.0 equals 0.0).
bool SamePose(const CTurtlePose& a, const CTurtlePose& b) {
    auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.heading) == bits(b.heading);
}
}  // namespace

void CHeadlessHost::Wait(int32_t milliseconds) {
    const int64_t before = m_clockMs;
    m_clockMs += std::max<int32_t>(milliseconds, 0);
    // One step for every multiple of 10 ms in (before, now].
    const int64_t due = m_clockMs / 10 - before / 10;
    if (due == 0) return;
    TakeSteps(due);
    if (LimitReached()) throw CHeadlessRunOver{};
}

void CHeadlessHost::TakeRemainingSteps() {
    if (m_stepLimit >= 0) TakeSteps(m_stepLimit - m_steps);
}

void CHeadlessHost::TakeSteps(int64_t count) {
    while (count > 0 && !LimitReached()) {
        const CTurtlePose before = m_canvas.Pose();
        TakeStep();
        --count;
        if (count == 0 || !MayCountStillSteps() || !SamePose(before, m_canvas.Pose())) continue;
        // Standing still: the rest of the steps change nothing but the count.
        const int64_t still = m_stepLimit >= 0 ? std::min(count, m_stepLimit - m_steps) : count;
        m_steps += still;
        count -= still;
    }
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
    // script's queries answer "no driver". The script runs on this thread,
    // so the subsystem can start at its first query: a script that never
    // asks does not wait for the devices to be enumerated.
    host.OpenOnFirstQuery();

    // The script runs on this thread: its calls live on the run's own frame
    // stack, not on this thread's.
    std::optional<CScriptError> error;
    try {
        error = run.RunFile(options.m_sourcePath, options.m_args, options.m_encoding);
    } catch (const CHeadlessRunOver&) {
        // The last allowed step came while the script waited: the run is
        // over, and the script simply stops where it stands.
    } catch (...) {
        // Out of memory: reported like a script error, with the frame as it
        // stood, and exit code 1.
        error = ScriptStoppedError(std::current_exception());
    }
    if (error) {
        WriteScriptErrorToStderr(*error, options);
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
