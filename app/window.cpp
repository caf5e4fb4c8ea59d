// window.cpp: the SDL2 window, its clock and the script thread.
//
// One thread, the main one, owns the window and shows the frames. In real
// time it also owns the turtle and both canvases, and reads the turtle
// variables only through the run's turtle snapshot, which the script thread
// publishes to without locks. With --speed the script thread moves the turtle on the
// virtual clock, and the two threads share the canvas under the paced host's
// lock. Either way the script thread never waits for the window.
#include "app/window.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/canvas.h"
#include "exec/cmdline.h"
#include "app/icon.h"
#include "app/joystick_sdl.h"
#include "app/messagebox.h"
#include "app/pacedhost.h"
#include "app/pacer.h"
#include "app/png.h"
#include "app/programhost.h"
#include "app/report.h"
#include "app/sdl_library.h"
#include "app/worker.h"
#include "exec/run.h"

namespace {

using CClock = std::chrono::steady_clock;

constexpr int32_t kIconSize = 64;
constexpr const char* kRunningTitle = "Quillpath - running";
// How often the frame is shown on the virtual clock when the display does not
// say how often it refreshes.
constexpr auto kDefaultRefresh = std::chrono::microseconds(16667);
// The longest the loop sleeps without looking at the script's state.
constexpr auto kLongestSleep = std::chrono::milliseconds(20);

// Counts the turtle steps for QUILLPATH_TICK_STATS, to show that the window
// keeps its pace while the script computes or the machine is busy.
class CTickStats {
public:
    explicit CTickStats(CClock::time_point start) : m_start(start), m_last(start) {}

    void Count(CClock::time_point now, int64_t steps) {
        if (steps <= 0) return;
        if (m_steps > 0) m_longestGap = std::max(m_longestGap, now - m_last);
        m_last = now;
        m_steps += steps;
    }

    void Print() const {
        using CSeconds = std::chrono::duration<double>;
        using CMillis = std::chrono::duration<double, std::milli>;
        const double seconds = CSeconds(m_last - m_start).count();
        const double rate = seconds > 0 ? static_cast<double>(m_steps) / seconds : 0.0;
        std::fprintf(stderr,
                     "quillpath: %lld ticks in %.3f s, %.1f per second, longest gap %.1f ms\n",
                     static_cast<long long>(m_steps), seconds, rate,
                     CMillis(m_longestGap).count());
    }

private:
    CClock::time_point m_start;
    CClock::time_point m_last;
    int64_t m_steps = 0;
    CClock::duration m_longestGap{};
};

bool TickStatsWanted() {
    const char* value = std::getenv("QUILLPATH_TICK_STATS");
    return value && std::strcmp(value, "1") == 0;
}

// What one pass of the window's loop did to the turtle.
struct CAdvance {
    int64_t steps = 0;       // steps taken since the last pass
    bool showFrame = false;  // a new frame is ready to be shown
};

// Who moves the turtle, and when.
class CTurtleClock {
public:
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
};

// The script's host in real time: standard output, real sleeping, and the
// SDL joysticks.
class CRealTimeHost : public CProgramHost {};

// Real time: a step for every 10 ms that passes while the window is shown.
class CRealTimeClock final : public CTurtleClock {
public:
    CRealTimeClock(const CTurtleSnapshot& turtle, CClock::time_point start)
        : m_turtle(turtle), m_pacer(start) {}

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
        // One read for all the steps that fell due: they would all have seen
        // the same values, had the ticks come in time.
        const CTurtleSnapshot::Values values = m_turtle.Read();
        for (int64_t i = 0; i < due; ++i) m_canvas.Advance(values);
        m_composed = false;
        return {due, true};
    }

    CClock::time_point NextWake(CClock::time_point) const override { return m_pacer.NextDue(); }

    const CPixelBuffer& Frame() override {
        if (!m_composed) m_canvas.ComposeFrame();
        m_composed = true;
        return m_canvas.Frame();
    }

    bool LimitReached() override { return false; }
    void ScriptStopped(CClock::time_point) override {}

private:
    const CTurtleSnapshot& m_turtle;
    CRealTimeHost m_host;
    CStepPacer m_pacer;
    CTurtleCanvas m_canvas{kCanvasWidth, kCanvasHeight};
    bool m_composed = true;
};

// --speed: the virtual clock; frames at the display's refresh.
class CVirtualClock final : public CTurtleClock {
public:
    CVirtualClock(const CTurtleSnapshot& turtle, const CCommandLine& options, CClock::time_point start,
                  CClock::duration refresh)
        : m_host(turtle, options.m_speed, options.HasTicks() ? options.m_ticks : -1, start),
          m_refresh(refresh),
          m_nextFrame(start) {}

    CScriptHost& Host() override { return m_host; }

    CAdvance Advance(CClock::time_point now, bool) override {
        m_host.TakeStepsDue(now);
        const int64_t steps = m_host.StepsSoFar();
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
        if (const std::optional<CClock::time_point> due = m_host.NextDue()) wake = std::min(wake, *due);
        return wake;
    }

    const CPixelBuffer& Frame() override { return m_host.ComposeFrame(); }
    bool LimitReached() override { return m_host.LimitReachedSoFar(); }
    void ScriptStopped(CClock::time_point now) override { m_host.GoOnAlone(now); }

private:
    CPacedHost m_host;
    CClock::duration m_refresh;
    CClock::time_point m_nextFrame;
    int64_t m_counted = 0;
    int64_t m_shownSteps = -1;
};

enum class EScriptState { Running, MainReturned, RunOver, Failed };

// The program's window: the canvas on screen and the event loop that drives
// it, the turtle and the end of the program.
class CTurtleWindow {
public:
    explicit CTurtleWindow(const CCommandLine& options)
        : m_options(options), m_wantStats(TickStatsWanted()) {}

    // Opens the window; false (with the error on standard error) when there
    // is no display.
    bool Open();

    // Starts the clock and the script thread; false when the thread cannot
    // be started.
    bool StartScript();

    // Runs until the user closes the window, then ends the process.
    [[noreturn]] void RunUntilClosed();

private:
    // Script thread, on a script error: records it and writes the report to
    // standard error. False when the program is already ending, too late
    // for the report to change its exit code: then nothing is reported.
    bool ScriptFailed(const CScriptError& error);

    // Script thread: reports the error that ended the run, in the box when
    // one can be shown, and waits for the end of the process.
    [[noreturn]] void ReportScriptError(const CScriptError& error);

    EScriptState CurrentState();
    void WatchScript(CClock::time_point now);
    void ShowTitle(EScriptState state);
    bool Shown() const;
    void Present(const CPixelBuffer& frame);
    void WaitForEvents(CClock::time_point now);
    bool HandleEvent(const SDL_Event& event);  // false: the window closes
    [[noreturn]] void EndProgram();

    CCommandLine m_options;
    bool m_wantStats;
    SDL_Window* m_window = nullptr;
    CClock::duration m_refresh = kDefaultRefresh;
    std::unique_ptr<CTurtleClock> m_clock;
    std::optional<CTickStats> m_stats;
    // Neither is ever destroyed: destroying the worker would join the script
    // thread, and the window must be able to end the process while the
    // script still runs.
    CScriptRun* m_run = nullptr;
    CWorkerThread* m_worker = nullptr;

    EScriptState m_state = EScriptState::Running;  // as the title shows it
    std::optional<CPixelBuffer> m_errorFrame;      // the frame when the error came

    // Between the script thread's error report and the end of the program:
    // whichever comes first decides, so that a reported error always ends
    // with exit code 1 and an exit code 0 never follows a report.
    std::mutex m_outcomeMutex;
    bool m_failed = false;       // guarded by m_outcomeMutex
    bool m_ending = false;       // guarded by m_outcomeMutex
    std::string m_errorText;     // UTF-8; guarded by m_outcomeMutex
    // Set by the script thread once the user has closed the error box.
    std::atomic<bool> m_endRequested{false};
};

// The script thread waits here for the end of the process, which only the
// window's thread brings about.
[[noreturn]] void WaitForTheEnd() {
    for (;;) pause();
}

void ReportNoWindow(const char* why) {
    std::fprintf(stderr, "quillpath: cannot open a window (%s); use --headless to run without one\n",
                 why);
}

bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool CTurtleWindow::Open() {
    if (!SdlLibrary()) {
        ReportNoWindow(SdlLoadError());
        return false;
    }
    // A desktop program that only draws: let the screen saver and the
    // desktop's compositor do their usual work.
    Sdl().SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    Sdl().SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

    // Without a display SDL would quietly fall back to drawing off screen, and
    // the user would wait for a window that never comes. Unless the user picks
    // a video driver, only the two desktop ones will do, each tried only where
    // its display is named, so that a failed attempt adds no complaint of its
    // own to the one-line report.
    if (!EnvironmentSet("SDL_VIDEODRIVER")) {
        std::string drivers;
        if (EnvironmentSet("DISPLAY")) drivers = "x11";
        if (EnvironmentSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
        if (drivers.empty()) {
            ReportNoWindow("no display: DISPLAY and WAYLAND_DISPLAY are not set");
            return false;
        }
        Sdl().SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (Sdl().Init(SDL_INIT_VIDEO) != 0) {
        ReportNoWindow(Sdl().GetError());
        Sdl().Quit();
        return false;
    }
    // On X11 the frame goes to the window through shared memory. SDL would
    // otherwise try OpenGL for it, which on machines without a GPU means a
    // software renderer working harder than the plain copy, and a window
    // destroyed and made anew just after it appeared. (Wayland has no such
    // plain path, so there SDL keeps its own choice.)
    if (std::strcmp(Sdl().GetCurrentVideoDriver(), "x11") == 0)
        Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    m_window = Sdl().CreateWindow(kRunningTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                kCanvasWidth, kCanvasHeight, SDL_WINDOW_HIDDEN);
    if (!m_window) {
        ReportNoWindow(Sdl().GetError());
        Sdl().Quit();
        return false;
    }

    std::vector<uint32_t> icon = DrawAppIcon(kIconSize);
    if (SDL_Surface* surface = Sdl().CreateRGBSurfaceWithFormatFrom(
            icon.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888)) {
        Sdl().SetWindowIcon(m_window, surface);  // copies the pixels
        Sdl().FreeSurface(surface);
    }

    // Shown only now, complete with its icon and a white canvas.
    Sdl().ShowWindow(m_window);
    Present(CPixelBuffer(kCanvasWidth, kCanvasHeight));

    SDL_DisplayMode mode{};
    if (Sdl().GetWindowDisplayMode(m_window, &mode) == 0 && mode.refresh_rate > 0)
        m_refresh = std::chrono::duration_cast<CClock::duration>(std::chrono::seconds(1)) /
                    mode.refresh_rate;

    // The joystick layer opens after the video subsystem and before the
    // script can ask for a joystick.
    SdlJoysticks().Open();
    return true;
}

bool CTurtleWindow::StartScript() {
    m_run = new CScriptRun;
    const CClock::time_point start = CClock::now();
    if (m_options.HasSpeed())
        m_clock = std::make_unique<CVirtualClock>(m_run->Turtle(), m_options, start, m_refresh);
    else
        m_clock = std::make_unique<CRealTimeClock>(m_run->Turtle(), start);
    if (m_wantStats) m_stats.emplace(start);

    m_run->SetHost(m_clock->Host());
    PrepareMessageBoxes();

    m_worker = new CWorkerThread;
    return m_worker->Start([this] {
        std::optional<CScriptError> error;
        try {
            error = m_run->RunFile(m_options.m_sourcePath, m_options.m_args, m_options.m_encoding);
        } catch (const CHeadlessRunOver&) {
            // The last step --ticks allows came while the script waited: the
            // script stops where it stands.
        } catch (...) {
            // Nothing the interpreter does should throw; if it runs out of
            // memory the user still hears why the script stopped.
            error = ScriptStoppedError(std::current_exception());
        }
        if (error) ReportScriptError(*error);
    });
}

bool CTurtleWindow::ScriptFailed(const CScriptError& error) {
    std::lock_guard lock(m_outcomeMutex);
    if (m_ending) return false;
    m_failed = true;
    m_errorText = error.Text();
    WriteScriptErrorToStderr(error);
    return true;
}

void CTurtleWindow::ReportScriptError(const CScriptError& error) {
    // No parent window: the box stands on its own, apart from the canvas. If
    // it cannot be shown, the title and standard error have to do, and the
    // program ends when the user closes the window.
    if (ScriptFailed(error) && ShowErrorBox(error.Text())) m_endRequested.store(true);
    WaitForTheEnd();
}

void CTurtleWindow::RunUntilClosed() {
    for (;;) {
        const CClock::time_point now = CClock::now();
        if (m_endRequested.load()) EndProgram();
        WatchScript(now);
        const CAdvance advance = m_clock->Advance(now, Shown());
        if (m_stats) m_stats->Count(now, advance.steps);
        if (advance.showFrame) Present(m_clock->Frame());
        WaitForEvents(now);
    }
}

EScriptState CTurtleWindow::CurrentState() {
    {
        std::lock_guard lock(m_outcomeMutex);
        if (m_failed) return EScriptState::Failed;
    }
    if (m_clock->LimitReached()) return EScriptState::RunOver;
    if (m_worker->Finished()) return EScriptState::MainReturned;
    return EScriptState::Running;
}

void CTurtleWindow::WatchScript(CClock::time_point now) {
    const EScriptState state = CurrentState();
    if (state == m_state) return;
    // The turtle has not moved since the error was reported, as far as this
    // thread is concerned: this is the frame the error left.
    if (state == EScriptState::Failed) m_errorFrame = m_clock->Frame();
    if (state == EScriptState::Failed || m_worker->Finished()) m_clock->ScriptStopped(now);
    m_state = state;
    ShowTitle(state);
}

void CTurtleWindow::ShowTitle(EScriptState state) {
    std::string title;
    switch (state) {
        case EScriptState::Running:
            title = kRunningTitle;
            break;
        case EScriptState::MainReturned:
            title = "Quillpath - main returned";
            break;
        case EScriptState::RunOver:
            title = "Quillpath - stopped after " + std::to_string(m_options.m_ticks) + " steps";
            break;
        case EScriptState::Failed: {
            std::lock_guard lock(m_outcomeMutex);
            title = "Quillpath - stopped on an error: " + m_errorText;
            break;
        }
    }
    Sdl().SetWindowTitle(m_window, title.c_str());
}

bool CTurtleWindow::Shown() const {
    return !(Sdl().GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

void CTurtleWindow::WaitForEvents(CClock::time_point now) {
    const CClock::time_point wake = std::min(m_clock->NextWake(now), now + kLongestSleep);
    const auto untilWake = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    SDL_Event event;
    if (Sdl().WaitEventTimeout(&event, static_cast<int>(std::max<int64_t>(untilWake.count(), 0))) &&
        !HandleEvent(event)) {
        EndProgram();
    }
}

bool CTurtleWindow::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:  // also SIGINT and SIGTERM
            return false;
        case SDL_KEYDOWN:
            // Escape closes the window; Enter, and every other key, does nothing.
            return event.key.keysym.sym != SDLK_ESCAPE;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            // Showing the window again repaints the last frame; only the
            // clock moves the turtle, so its speed does not depend on how
            // often the window is uncovered.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) Present(m_clock->Frame());
            return true;
        default:
            return true;
    }
}

void CTurtleWindow::Present(const CPixelBuffer& frame) {
    SDL_Surface* surface = Sdl().GetWindowSurface(m_window);
    if (!surface) return;
    const int32_t width = std::min(frame.Width(), surface->w);
    const int32_t height = std::min(frame.Height(), surface->h);
    if (SDL_MUSTLOCK(surface) && Sdl().LockSurface(surface) != 0) return;
    // The frame's 0x00RRGGBB pixels are SDL's RGB888; the conversion is a
    // plain copy when the window uses the same format.
    Sdl().ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, frame.Data(), frame.PitchBytes(),
                      surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) Sdl().UnlockSurface(surface);
    Sdl().UpdateWindowSurface(m_window);
}

void CTurtleWindow::EndProgram() {
    bool failed = false;
    {
        // From here on a script error is too late to be reported.
        std::lock_guard lock(m_outcomeMutex);
        m_ending = true;
        failed = m_failed;
    }
    // The script thread is neither told nor waited for: it may be stuck in
    // a loop or a long wait, and it ends with the process.
    if (m_stats) m_stats->Print();
    int exitCode = failed ? 1 : 0;
    if (!m_options.m_pngPath.empty()) {
        const CPixelBuffer& frame = failed && m_errorFrame ? *m_errorFrame : m_clock->Frame();
        if (!SaveFramePng(m_options.m_pngPath, frame, m_options.m_sourcePath)) exitCode = 1;
    }
    EndProcess(exitCode);
}

}  // namespace

int RunWindow(const CCommandLine& options) {
    // Lives as long as the process: the process ends inside RunUntilClosed.
    static CTurtleWindow window(options);
    if (!window.Open()) return kExitNoWindow;
    if (!window.StartScript()) {
        std::fputs("quillpath: cannot start the script thread\n", stderr);
        return 1;
    }
    window.RunUntilClosed();
}
