// tickstats.h: the window's step count for QUILLPATH_TICK_STATS=1, to show
// that the window keeps its pace while the script computes or the machine is
// busy (bench/window_ticks.sh reads it).
#pragma once

#include <chrono>
#include <cstdint>

class CTickStats {
public:
    using CClock = std::chrono::steady_clock;

    explicit CTickStats(CClock::time_point start) : m_start(start), m_last(start) {}

    // `steps` taken at `now`.
    void Count(CClock::time_point now, int64_t steps);

    // "quillpath: N ticks in S s, R per second, longest gap G ms" on standard error.
    void Print() const;

private:
    CClock::time_point m_start;
    CClock::time_point m_last;
    int64_t m_steps = 0;
    CClock::duration m_longestGap{};
};

// QUILLPATH_TICK_STATS=1 is set in the environment.
bool TickStatsWanted();
