// pacer.cpp: the step grid. Step k falls due k * 10 ms / rate after the origin.
#include "app/pacer.h"

CStepPacer::CStepPacer(CClock::time_point start, int32_t rate)
    : m_origin(start), m_rate(rate < 1 ? 1 : rate) {}

int64_t CStepPacer::TakeDue(CClock::time_point now) {
    if (now <= m_origin) return 0;
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_origin);
    const int64_t due = elapsed.count() * m_rate / kStepPeriod.count();
    int64_t count = due - m_handedOut;
    const int64_t oneSecond = kStepsPerSecond * m_rate;
    if (count > oneSecond) {
        // The steps beyond the last second are skipped, not owed.
        m_handedOut += count - oneSecond;
        count = oneSecond;
    }
    if (count < 0) count = 0;
    m_handedOut += count;
    return count;
}

CStepPacer::CClock::time_point CStepPacer::NextDue() const {
    return m_origin + TimeOfStep(m_handedOut + 1);
}

void CStepPacer::Restart(CClock::time_point now) {
    m_origin = now;
    m_handedOut = 0;
}

void CStepPacer::SetRate(CClock::time_point now, int32_t rate) {
    Restart(now);
    m_rate = rate < 1 ? 1 : rate;
}

CStepPacer::CClock::duration CStepPacer::TimeOfStep(int64_t step) const {
    // Rounded up, so that a step is never handed out before its time.
    const int64_t nanoseconds = (step * kStepPeriod.count() + m_rate - 1) / m_rate;
    return std::chrono::duration_cast<CClock::duration>(std::chrono::nanoseconds(nanoseconds));
}
