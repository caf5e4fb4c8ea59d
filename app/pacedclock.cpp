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
        std::unique_lock lock(m_mutex);
        WaitForStepTime(lock);
        m_clock.TakeSteps(1);
    }
    if (m_clock.LimitReached()) throw CHeadlessRunOver{};
}

// On the script thread, under the lock: sleeps until the pacer allows one
// more step and the user has not paused. Steps that came due while the script
// computed are taken without sleeping, which catches the clock up with the
// time that has passed.
void CPacedClock::WaitForStepTime(std::unique_lock<std::mutex>& lock) {
    for (;;) {
        if (m_stopped) throw CRunStopped{};
        if (m_paused) {
            m_changed.wait(lock);
        } else if (!m_pacer) {
            return;
        } else if (m_dueSteps > 0) {
            --m_dueSteps;
            return;
        } else {
            m_dueSteps = m_pacer->TakeDue(CClock::now());
            if (m_dueSteps == 0) m_changed.wait_until(lock, m_pacer->NextDue());
        }
    }
}

const CPixelBuffer& CPacedClock::ComposeFrame() {
    std::lock_guard lock(m_mutex);
    m_shown = m_clock.Frame();  // the same size every time: no allocation after the first
    return m_shown;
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
    if (m_paused || m_scriptDrives || !m_pacer || m_clock.LimitReached()) return false;
    const int64_t before = m_clock.Steps();
    m_clock.TakeSteps(m_pacer->TakeDue(now));
    return m_clock.Steps() != before;
}

std::optional<CPacedClock::CClock::time_point> CPacedClock::NextDue() const {
    if (m_paused || m_scriptDrives || !m_pacer) return std::nullopt;
    return m_pacer->NextDue();
}

void CPacedClock::WithClock(const std::function<void(CVirtualClock&)>& use) {
    std::lock_guard lock(m_mutex);
    use(m_clock);
}

void CPacedClock::SetPaused(bool paused, CClock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (paused == m_paused) return;
    m_paused = paused;
    if (!paused && m_pacer) {
        m_pacer->Restart(now);
        m_dueSteps = 0;
    }
    m_changed.notify_all();
}

void CPacedClock::SetSpeed(int32_t speed, CClock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (!m_pacer || speed == kFullSpeed) return;
    m_pacer->SetRate(now, speed);
    m_dueSteps = 0;
    m_changed.notify_all();
}

void CPacedClock::StopScript() {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_changed.notify_all();
}
