// pacekeys.cpp: Space, + and - on the virtual clock.
#include "app/pacekeys.h"

#include <algorithm>

bool CPaceKeys::Handle(SDL_Keycode key, CTurtleClock& clock, CClock::time_point now) {
    // Without --speed (m_given negative) there is no virtual clock to pace, so every key is left
    // to the caller.
    if (m_given < 0) return false;
    int32_t speed = m_speed;
    switch (key) {
        case SDLK_SPACE:
            // Space only toggles the pause and tells the clock at once; it leaves the speed alone.
            m_paused = !m_paused;
            clock.SetPaused(m_paused, now);
            return true;
        case SDLK_PLUS:
        case SDLK_EQUALS:  // the + key without Shift
        case SDLK_KP_PLUS:
            // Doubling stops at kMaxSpeed: 3 becomes 6, while 600 with a cap of 1000 becomes 1000.
            speed = std::min(m_speed * 2, kMaxSpeed);
            break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            // Halving rounds down and never goes below 1: 3 becomes 1, and 1 stays 1.
            speed = std::max(m_speed / 2, 1);
            break;
        default:
            return false;
    }
    // At full speed the key is still used up (true), but neither m_speed nor the clock changes.
    if (m_speed != kFullSpeed) {
        m_speed = speed;
        clock.SetSpeed(m_speed, now);
    }
    return true;
}

void CPaceKeys::StartRun(CTurtleClock& clock, CClock::time_point now) {
    m_paused = false;
    // The fresh run's clock starts at the given speed, so it is told only when the user has
    // changed it since.
    if (m_speed != m_given) clock.SetSpeed(m_speed, now);
}

std::string CPaceKeys::TitleText() const {
    std::string text;
    if (m_speed != m_given) text += " - speed " + std::to_string(m_speed);
    if (m_paused) text += " - paused";
    return text;
}
