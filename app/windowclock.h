// windowclock.h: who moves the turtle in the window, and when.
//
// Without --speed the turtle takes a step every 10 ms of real time while the
// window is shown; with --speed it runs on the paced virtual clock
// (pacedclock.h). Either way the steps follow the one stepping rule of
// exec/clock.h. Each clock also gives the script's host, made of the
// program's checked standard output, SDL's joysticks and the clock's way of
// waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/runstopped.h"
#include "exec/clock.h"
#include "exec/cmdline.h"
#include "exec/host.h"
#include "model/canvas.h"
#include "model/turtle.h"

// What one pass of the window's loop did to the turtle.
struct CAdvance {
    int64_t steps = 0;       // steps taken since the last pass
    bool showFrame = false;  // a new frame is ready to be shown
};

class CTurtleClock {
public:
    using CClock = std::chrono::steady_clock;

    virtual ~CTurtleClock() = default;
    virtual CScriptHost& Host() = 0;
    // Takes the steps due by `now`. `shown`: the window is on screen.
    virtual CAdvance Advance(CClock::time_point now, bool shown) = 0;
    // When Advance has something to do next.
    virtual CClock::time_point NextWake(CClock::time_point now) const = 0;
    // The frame after the last step.
    virtual const CPixelBuffer& Frame() = 0;
    // The last step --ticks allows has been taken.
    virtual bool LimitReached() = 0;
    // The script thread has stopped for good: the turtle goes on without it.
    virtual void ScriptStopped(CClock::time_point now) = 0;
    // Calls `use` with the clock that keeps the steps and the canvas, under
    // the lock the steps are taken with: to follow the steps (SetStepObserver)
    // and to read the run as it stands.
    virtual void WithSteps(const std::function<void(CVirtualClock&)>& use) = 0;
    // The user's keys on the virtual clock (--speed); nothing in real time,
    // where the turtle keeps the wall clock's pace.
    virtual void SetPaused(bool paused, CClock::time_point now) = 0;
    virtual void SetSpeed(int32_t speed, CClock::time_point now) = 0;
    // The script's waits from now on, and the one it is in, throw
    // CRunStopped: the window is about to run the script again.
    virtual void StopScript() = 0;
};

// The clock the command line asks for, starting at `start`; `refresh`: how
// often the display shows a frame, which paces the frames on the virtual
// clock.
std::unique_ptr<CTurtleClock> MakeTurtleClock(const CTurtleSnapshot& turtle, const CCommandLine& options,
                                              CTurtleClock::CClock::time_point start,
                                              CTurtleClock::CClock::duration refresh);
