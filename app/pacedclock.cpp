// pacedclock.cpp: the paced virtual clock of the window.
#include "app/pacedclock.h"

#include <thread>

CPacedClock::CPacedClock(const CTurtleSnapshot& turtle, int32_t speed, int64_t stepLimit,
                         CClock::time_point start)
    : m_clock(turtle, stepLimit) {
    if (speed != kFullSpeed) m_pacer.emplace(start, speed);
}

void CPacedClock::Wait(int32_t milliseconds) {
    // Only this thread moves the clock's time; the steps are shared.
    const int64_t due = m_clock.Advance(milliseconds);
    if (due == 0) return;
    for (int64_t i = 0; i < due && !m_clock.LimitReached(); ++i) {
        WaitForStepTime();
        std::lock_guard lock(m_mutex);
        m_clock.TakeSteps(1);
    }
    if (m_clock.LimitReached()) throw CHeadlessRunOver{};
}

// On the script thread: sleeps until the pacer allows one more step. Steps
// that came due while the script computed are taken without sleeping, which
// catches the clock up with the time that has passed.
void CPacedClock::WaitForStepTime() {
    if (!m_pacer) return;
    while (m_dueSteps == 0) {
        m_dueSteps = m_pacer->TakeDue(CClock::now());
        if (m_dueSteps == 0) std::this_thread::sleep_until(m_pacer->NextDue());
    }
    --m_dueSteps;
}

const CPixelBuffer& CPacedClock::ComposeFrame() {
    std::lock_guard lock(m_mutex);
    return m_clock.Frame();
}

int64_t CPacedClock::StepsSoFar() {
    std::lock_guard lock(m_mutex);
    return m_clock.Steps();
}

bool CPacedClock::LimitReachedSoFar() {
    std::lock_guard lock(m_mutex);
    return m_clock.LimitReached();
}

void CPacedClock::GoOnAlone(CClock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (!m_scriptDrives) return;
    m_scriptDrives = false;
    m_dueSteps = 0;
    if (!m_pacer) {
        m_clock.TakeRemainingSteps();
        m_pacer.emplace(now, 1);
        return;
    }
    // The grid goes on where the script left it; what came due while the
    // script computed is made up like any late tick.
}

bool CPacedClock::TakeStepsDue(CClock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (m_scriptDrives || !m_pacer || m_clock.LimitReached()) return false;
    const int64_t before = m_clock.Steps();
    m_clock.TakeSteps(m_pacer->TakeDue(now));
    return m_clock.Steps() != before;
}

std::optional<CPacedClock::CClock::time_point> CPacedClock::NextDue() const {
    if (m_scriptDrives || !m_pacer) return std::nullopt;
    return m_pacer->NextDue();
}
