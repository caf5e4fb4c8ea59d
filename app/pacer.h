// pacer.h: turtle steps that keep time.
//
// The turtle takes one step for every 10 ms of the clock it runs on, and that
// clock runs `rate` times as fast as real time. Steps fall due on a fixed
// grid, so whoever asks late gets every step that has come due since it last
// asked: the number of steps follows the time that has passed, not how busy
// the machine was. After a stall of more than a second (a suspended laptop,
// a debugger) only one second's worth is made up, so that the turtle does not
// race through minutes of drawing at once.
#pragma once

#include <chrono>
#include <cstdint>

class CStepPacer {
public:
    using CClock = std::chrono::steady_clock;

    static constexpr std::chrono::nanoseconds kStepPeriod = std::chrono::milliseconds(10);
    static constexpr int64_t kStepsPerSecond = 100;

    // `rate`: 1 for real time, N for N times as fast (N >= 1).
    explicit CStepPacer(CClock::time_point start, int32_t rate = 1);

    // The steps that have come due by `now` and were not handed out before,
    // at most one second's worth (of real time); they count as handed out.
    int64_t TakeDue(CClock::time_point now);

    // When the next step falls due.
    CClock::time_point NextDue() const;

    // Starts the grid afresh at `now`: what came due before is forgotten
    // (the turtle stands still while the window is hidden).
    void Restart(CClock::time_point now);
    // Starts the grid afresh at `now` at another rate (the user's + and -).
    void SetRate(CClock::time_point now, int32_t rate);

private:
    CClock::duration TimeOfStep(int64_t step) const;

    CClock::time_point m_origin;
    int64_t m_rate;
    int64_t m_handedOut = 0;  // steps since m_origin
};
