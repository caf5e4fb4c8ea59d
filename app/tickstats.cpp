// tickstats.cpp: counting the window's steps and telling the count.
#include "app/tickstats.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void CTickStats::Count(CClock::time_point now, int64_t steps) {
    // Calls without steps neither move m_last nor split a gap, so a gap runs from one counting
    // call to the next.
    if (steps <= 0) return;
    if (m_steps > 0) m_longestGap = std::max(m_longestGap, now - m_last);
    m_last = now;
    m_steps += steps;
}

void CTickStats::Print() const {
    using CSeconds = std::chrono::duration<double>;
    using CMillis = std::chrono::duration<double, std::milli>;
    // Ends at the last counted step; 600 steps over 10 s give 60.0 per second.
    const double seconds = CSeconds(m_last - m_start).count();
    const double rate = seconds > 0 ? static_cast<double>(m_steps) / seconds : 0.0;
    std::fprintf(stderr, "quillpath: %lld ticks in %.3f s, %.1f per second, longest gap %.1f ms\n",
                 static_cast<long long>(m_steps), seconds, rate, CMillis(m_longestGap).count());
}

bool TickStatsWanted() {
    const char* value = std::getenv("QUILLPATH_TICK_STATS");
    // Only exactly "1" turns it on; "true" or "01" do not.
    return value && std::strcmp(value, "1") == 0;
}
