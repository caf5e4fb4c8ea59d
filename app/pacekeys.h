// pacekeys.h: the keys that change the pace of the virtual clock (--speed).
//
// Space pauses and resumes the turtle; + and - double and halve the speed
// within 1 to 1000 (at full speed there is no speed to change). A run the
// window starts again keeps the speed and starts unpaused.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "app/windowclock.h"
#include "exec/cmdline.h"

class CPaceKeys {
public:
    using CClock = std::chrono::steady_clock;

    explicit CPaceKeys(const CCommandLine& options) : m_given(options.m_speed), m_speed(options.m_speed) {}

    // Carries out `key` on `clock` when it is one of these keys (and the
    // window runs on the virtual clock); false for any other key.
    bool Handle(SDL_Keycode key, CTurtleClock& clock, CClock::time_point now);

    // A fresh run's clock: the speed as the user left it, unpaused.
    void StartRun(CTurtleClock& clock, CClock::time_point now);

    // For the title: " - speed N" once changed, " - paused" while paused.
    std::string TitleText() const;

private:
    int32_t m_given;  // --speed as given (-1 without it)
    int32_t m_speed;
    bool m_paused = false;
};
