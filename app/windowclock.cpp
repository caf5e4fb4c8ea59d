// windowclock.cpp: the window's real-time and paced turtle clocks.
#include "app/windowclock.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "app/joystick_sdl.h"
#include "app/pacedclock.h"
#include "app/pacer.h"
#include "app/streams.h"
#include "exec/clock.h"

namespace {

// The script's real-time wait, which the window can cut short to run the
// script again; otherwise it sleeps as long as the standard wait does.
class CStoppableSleep final : public CScriptTimer {
public:
    void Wait(int32_t milliseconds) override {
        std::unique_lock lock(m_mutex);
        if (m_stopped) throw CRunStopped{};
        if (milliseconds <= 0) {
            lock.unlock();
            std::this_thread::yield();
            return;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        if (m_changed.wait_until(lock, until, [this] { return m_stopped; })) throw CRunStopped{};
    }
    void Stop() {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopped = false;
};

// Real time: a step for every 10 ms that passes while the window is shown.
// The virtual clock here only keeps the steps and the canvas; its time is
// not used, since the script's waits sleep for real.
class CRealTimeClock final : public CTurtleClock {
public:
    CRealTimeClock(const CTurtleSnapshot& turtle, CClock::time_point start)
        : m_steps(turtle), m_pacer(start) {}

    CScriptHost& Host() override { return m_host; }

    CAdvance Advance(CClock::time_point now, bool shown) override {
        // While the window is minimised the turtle stands still, and the
        // time it was away is not made up.
        if (!shown) {
            m_pacer.Restart(now);
            return {};
        }
        const int64_t due = m_pacer.TakeDue(now);
        if (due == 0) return {};
        // One batch: had the ticks come in time, they would all have seen
        // the same turtle values.
        m_steps.TakeSteps(due);
        return {due, true};
    }

    CClock::time_point NextWake(CClock::time_point) const override { return m_pacer.NextDue(); }
    const CPixelBuffer& Frame() override { return m_steps.Frame(); }
    bool LimitReached() override { return false; }
    void ScriptStopped(CClock::time_point) override {}
    void WithSteps(const std::function<void(CVirtualClock&)>& use) override { use(m_steps); }
    void SetPaused(bool, CClock::time_point) override {}
    void SetSpeed(int32_t, CClock::time_point) override {}
    void StopScript() override { m_sleep.Stop(); }

private:
    CVirtualClock m_steps;
    CStepPacer m_pacer;
    CSdlJoystickSource m_joysticks;
    CStoppableSleep m_sleep;
    CComposedHost m_host{CheckedStandardOutput(), m_sleep, m_joysticks};
};

// --speed: the paced virtual clock; frames at the display's refresh.
class CPacedTurtleClock final : public CTurtleClock {
public:
    CPacedTurtleClock(const CTurtleSnapshot& turtle, const CCommandLine& options, CClock::time_point start,
                      CClock::duration refresh)
        : m_clock(turtle, options.m_speed, options.HasTicks() ? options.m_ticks : -1, start),
          m_refresh(refresh),
          m_nextFrame(start) {}

    CScriptHost& Host() override { return m_host; }

    CAdvance Advance(CClock::time_point now, bool) override {
        m_clock.TakeStepsDue(now);
        const int64_t steps = m_clock.StepsSoFar();
        CAdvance advance{steps - m_counted, false};
        m_counted = steps;
        if (now >= m_nextFrame && steps != m_shownSteps) {
            m_shownSteps = steps;
            m_nextFrame = now + m_refresh;
            advance.showFrame = true;
        }
        return advance;
    }

    CClock::time_point NextWake(CClock::time_point now) const override {
        CClock::time_point wake = std::max(m_nextFrame, now);
        if (const std::optional<CClock::time_point> due = m_clock.NextDue()) wake = std::min(wake, *due);
        return wake;
    }

    const CPixelBuffer& Frame() override { return m_clock.ComposeFrame(); }
    bool LimitReached() override { return m_clock.LimitReachedSoFar(); }
    void ScriptStopped(CClock::time_point now) override { m_clock.GoOnAlone(now); }
    void WithSteps(const std::function<void(CVirtualClock&)>& use) override { m_clock.WithClock(use); }
    void SetPaused(bool paused, CClock::time_point now) override { m_clock.SetPaused(paused, now); }
    void SetSpeed(int32_t speed, CClock::time_point now) override { m_clock.SetSpeed(speed, now); }
    void StopScript() override { m_clock.StopScript(); }

private:
    CPacedClock m_clock;
    CSdlJoystickSource m_joysticks;
    CComposedHost m_host{CheckedStandardOutput(), m_clock, m_joysticks};
    CClock::duration m_refresh;
    CClock::time_point m_nextFrame;
    int64_t m_counted = 0;
    int64_t m_shownSteps = -1;
};

}  // namespace

std::unique_ptr<CTurtleClock> MakeTurtleClock(const CTurtleSnapshot& turtle, const CCommandLine& options,
                                              CTurtleClock::CClock::time_point start,
                                              CTurtleClock::CClock::duration refresh) {
    if (options.HasSpeed()) return std::make_unique<CPacedTurtleClock>(turtle, options, start, refresh);
    return std::make_unique<CRealTimeClock>(turtle, start);
}
