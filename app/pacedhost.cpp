// pacedhost.cpp: the paced virtual clock of the window.
#include "app/pacedhost.h"

#include <thread>

CPacedHost::CPacedHost(const CTurtleSnapshot& turtle, int32_t speed, int64_t stepLimit,
                       CClock::time_point start)
    : CHeadlessHost(turtle, stepLimit) {
    if (speed != kFullSpeed) m_pacer.emplace(start, speed);
}

void CPacedHost::TakeStep() {
    // The window's thread steps only with the lock already held.
    if (!m_scriptDrives) {
        CHeadlessHost::TakeStep();
        return;
    }
    WaitForStepTime();
    std::lock_guard lock(m_mutex);
    CHeadlessHost::TakeStep();
}

// On the script thread: sleeps until the pacer allows one more step. Steps
// that came due while the script computed are taken without sleeping, which
// catches the clock up with the time that has passed.
void CPacedHost::WaitForStepTime() {
    if (!m_pacer) return;
    while (m_dueSteps == 0) {
        m_dueSteps = m_pacer->TakeDue(CClock::now());
        if (m_dueSteps == 0) std::this_thread::sleep_until(m_pacer->NextDue());
    }
    --m_dueSteps;
}

const CPixelBuffer& CPacedHost::ComposeFrame() {
    std::lock_guard lock(m_mutex);
    return Frame();
}

int64_t CPacedHost::StepsSoFar() {
    std::lock_guard lock(m_mutex);
    return Steps();
}

bool CPacedHost::LimitReachedSoFar() {
    std::lock_guard lock(m_mutex);
    return LimitReached();
}

void CPacedHost::GoOnAlone(CClock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (!m_scriptDrives) return;
    m_scriptDrives = false;
    m_dueSteps = 0;
    if (!m_pacer) {
        TakeRemainingSteps();
        m_pacer.emplace(now, 1);
        return;
    }
    // The grid goes on where the script left it; what came due while the
    // script computed is made up like any late tick.
}

bool CPacedHost::TakeStepsDue(CClock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (m_scriptDrives || !m_pacer || LimitReached()) return false;
    const int64_t before = Steps();
    TakeSteps(m_pacer->TakeDue(now));
    return Steps() != before;
}

std::optional<CPacedHost::CClock::time_point> CPacedHost::NextDue() const {
    if (m_scriptDrives || !m_pacer) return std::nullopt;
    return m_pacer->NextDue();
}
