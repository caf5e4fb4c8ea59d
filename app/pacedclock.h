// pacedclock.h: the window's virtual clock (--speed).
//
// With --speed the window runs the script on the headless run's virtual clock
// (exec/clock.h): statements take no time and wait(n) moves the clock on by
// n milliseconds, a turtle step for every 10 ms, so every step gives the very
// picture the headless run gives. What the window adds is pacing: a step is
// not taken before its time on a clock running N times as fast as real time
// (or, at full speed, as soon as the script gets to it), and the canvas is
// shared with the window's thread, which shows a frame at every display
// refresh. While the script drives, every step is a batch of its own, taken
// at its time and under the lock the window's thread shares.
//
// Threads: while the script runs, its thread takes the steps inside Wait and
// alone uses the pacer. Once it has stopped for good (main returned, an
// error, the last allowed step), the window's thread takes over the pacer
// and goes on with the turtle through GoOnAlone and TakeStepsDue. The canvas
// and the step count, which both threads use while the script runs, are
// behind one lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "app/pacer.h"
#include "app/runstopped.h"
#include "exec/clock.h"
#include "exec/cmdline.h"

class CPacedClock final : public CScriptTimer {
public:
    using CClock = CStepPacer::CClock;

    // `speed`: 1 to kMaxSpeed times real time, or kFullSpeed (--speed max:
    // no pacing at all while the script runs). `turtle` and `stepLimit` as
    // for the virtual clock (-1: no limit).
    CPacedClock(const CTurtleSnapshot& turtle, int32_t speed, int64_t stepLimit, CClock::time_point start);

    // Script thread: the virtual clock's wait, each step at its time.
    void Wait(int32_t milliseconds) override;

    // Window thread, at any time: the frame after the last step, and the
    // number of steps so far. The frame is the window thread's own copy:
    // the script thread composes frames too (for --gif) while the window
    // shows this one.
    const CPixelBuffer& ComposeFrame();
    int64_t StepsSoFar();
    bool LimitReachedSoFar();

    // Window thread, once the script has stopped for good: from now on the
    // turtle moves only through TakeStepsDue. At full speed the steps still
    // missing up to the limit are taken at once, and with no limit the
    // turtle goes on at real time: there is no script left to hurry.
    void GoOnAlone(CClock::time_point now);
    // The steps due by `now`; false when there were none.
    bool TakeStepsDue(CClock::time_point now);
    // When TakeStepsDue next has a step to take; empty when never.
    std::optional<CClock::time_point> NextDue() const;

    // Either thread: calls `use` with the virtual clock under the lock.
    void WithClock(const std::function<void(CVirtualClock&)>& use);

    // Window thread, the user's keys: no step is taken while paused, and on
    // resuming the turtle goes on from there without making up the pause.
    // SetSpeed changes a paced clock's factor (never full speed's).
    void SetPaused(bool paused, CClock::time_point now);
    void SetSpeed(int32_t speed, CClock::time_point now);
    // Window thread: the script's next step, or the one it waits for, throws
    // CRunStopped instead (the script is being run again).
    void StopScript();

private:
    void WaitForStepTime(std::unique_lock<std::mutex>& lock);

    CVirtualClock m_clock;
    std::mutex m_mutex;
    std::optional<CStepPacer> m_pacer;  // none at full speed while the script runs
    int64_t m_dueSteps = 0;             // steps the pacer allowed and the script has not taken
    // Cleared by the window's thread, only once the script thread has
    // stopped stepping for good (it has finished, or it reported an error).
    bool m_scriptDrives = true;
    CPixelBuffer m_shown{kCanvasWidth, kCanvasHeight};  // the window thread's copy of the last frame
    bool m_paused = false;
    bool m_stopped = false;
    // Wakes the script thread waiting for its step time when the user
    // pauses, resumes, changes the speed or the run is stopped.
    std::condition_variable m_changed;
};
