// clock.cpp: the virtual clock and the one stepping rule.
#include "exec/clock.h"

#include <algorithm>
#include <bit>

CVirtualClock::CVirtualClock(const CTurtleSnapshot& turtle, int64_t stepLimit, int32_t canvasWidth,
                             int32_t canvasHeight, ECanvasPixels pixels)
    : m_turtle(turtle), m_stepLimit(stepLimit), m_canvas(canvasWidth, canvasHeight, pixels) {}

namespace {
// The same bits, not merely equal values: only then is the next step sure to
// come out the same (a NaN is never equal, -0.0 equals 0.0).
bool SamePose(const CTurtlePose& a, const CTurtlePose& b) {
    auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.heading) == bits(b.heading);
}
}  // namespace

void CVirtualClock::Wait(int32_t milliseconds) {
    const int64_t due = Advance(milliseconds);
    if (due == 0) return;
    TakeSteps(due);
    if (LimitReached()) throw CHeadlessRunOver{};
}

int64_t CVirtualClock::Advance(int32_t milliseconds) {
    const int64_t before = m_clockMs;
    m_clockMs += std::max<int32_t>(milliseconds, 0);
    // One step for every multiple of 10 ms in (before, now].
    return m_clockMs / 10 - before / 10;
}

void CVirtualClock::TakeRemainingSteps() {
    if (m_stepLimit >= 0) TakeSteps(m_stepLimit - m_steps);
}

void CVirtualClock::TakeSteps(int64_t count) {
    if (m_stepLimit >= 0) count = std::min(count, m_stepLimit - m_steps);
    if (count <= 0) return;
    const CTurtleSnapshot::Values values = m_turtle.Read();
    m_frameStale = true;
    while (count > 0) {
        const CTurtlePose before = m_canvas.Pose();
        const CTurtleStep step = m_canvas.Advance(values);
        ++m_steps;
        --count;
        if (m_observer) m_observer->AfterSteps(m_steps - 1, m_steps, &step, m_canvas);
        if (SamePose(before, m_canvas.Pose()) && count > 0) {
            // Standing still: the rest of the batch changes nothing but the count.
            m_steps += count;
            if (m_observer) m_observer->AfterSteps(m_steps - count, m_steps, nullptr, m_canvas);
            count = 0;
        } else if (count > 0 && !(m_observer && m_observer->FollowsEachStep())) {
            // Turning on the spot: the heading alone changes, step by step.
            const int64_t turned = m_canvas.TurnOnTheSpot(values, count);
            m_steps += turned;
            count -= turned;
            if (turned > 0 && m_observer) m_observer->AfterSteps(m_steps - turned, m_steps, nullptr, m_canvas);
        }
    }
}

const CPixelBuffer& CVirtualClock::Frame() {
    if (m_frameStale) m_canvas.ComposeFrame();
    m_frameStale = false;
    return m_canvas.Frame();
}
