// window.cpp: the SDL2 window, its 10 ms tick and the script thread.
//
// One thread, the main one, owns the window, the turtle and both canvases.
// It reads the turtle variables only through the run's turtle snapshot,
// which the script thread publishes to without locks, so neither thread ever
// waits for the other.
#include "app/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/canvas.h"
#include "app/icon.h"
#include "app/joystick_sdl.h"
#include "app/messagebox.h"
#include "app/png.h"
#include "app/report.h"
#include "app/worker.h"
#include "exec/run.h"

namespace {

using CClock = std::chrono::steady_clock;

constexpr auto kTickPeriod = std::chrono::milliseconds(10);
constexpr int32_t kIconSize = 64;

// Counts the ticks for QUILLPATH_TICK_STATS, to show that the window keeps
// its pace while the script computes.
class CTickStats {
public:
    void Count(CClock::time_point now) {
        if (m_ticks == 0) m_first = now;
        else m_longestGap = std::max(m_longestGap, now - m_last);
        m_last = now;
        ++m_ticks;
    }

    void Print() const {
        using CSeconds = std::chrono::duration<double>;
        using CMillis = std::chrono::duration<double, std::milli>;
        const double seconds = CSeconds(m_last - m_first).count();
        const double rate = seconds > 0 ? static_cast<double>(m_ticks - 1) / seconds : 0.0;
        std::fprintf(stderr,
                     "quillpath: %llu ticks in %.3f s, %.1f per second, longest gap %.1f ms\n",
                     static_cast<unsigned long long>(m_ticks), seconds, rate,
                     CMillis(m_longestGap).count());
    }

private:
    unsigned long long m_ticks = 0;
    CClock::time_point m_first{};
    CClock::time_point m_last{};
    CClock::duration m_longestGap{};
};

bool TickStatsWanted() {
    const char* value = std::getenv("QUILLPATH_TICK_STATS");
    return value && std::strcmp(value, "1") == 0;
}

// The script's host in window mode: standard output, real sleeping, and the
// SDL joysticks.
class CWindowHost : public CSdlJoystickHost {};

// The main window: the canvas on screen and the loop that drives it.
class CQuillpathDlg {
public:
    explicit CQuillpathDlg(const CWindowOptions& options)
        : m_options(options), m_wantStats(TickStatsWanted()) {}

    // Opens the window; false (with the error on standard error) when there
    // is no display.
    bool OnInitDialog();

    // Starts the script thread; false when it cannot be started.
    bool StartScript();

    // Runs until the user closes the window, then ends the process.
    [[noreturn]] void RunModal();

private:
    void OnTimer();
    void OnPaint();
    void Present();
    bool HandleEvent(const SDL_Event& event);  // false: the window closes
    [[noreturn]] void EndDialog();

    CWindowOptions m_options;
    bool m_wantStats;
    // Never destroyed: the window must be able to end the process while the
    // script still runs on it.
    CScriptRun* m_run = nullptr;
    SDL_Window* m_window = nullptr;
    CTurtleCanvas m_canvas{kCanvasWidth, kCanvasHeight};
    CTickStats m_stats;
};

void ReportNoWindow(const char* why) {
    std::fprintf(stderr, "quillpath: cannot open a window (%s); use --headless to run without one\n",
                 why);
}

bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool CQuillpathDlg::OnInitDialog() {
    // A desktop program that only draws: let the screen saver and the
    // desktop's compositor do their usual work.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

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
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        ReportNoWindow(SDL_GetError());
        SDL_Quit();
        return false;
    }
    // On X11 the frame goes to the window through shared memory. SDL would
    // otherwise try OpenGL for it, which on machines without a GPU means a
    // software renderer working harder than the plain copy, and a window
    // destroyed and made anew just after it appeared. (Wayland has no such
    // plain path, so there SDL keeps its own choice.)
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    m_window = SDL_CreateWindow("Quillpath", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                kCanvasWidth, kCanvasHeight, SDL_WINDOW_HIDDEN);
    if (!m_window) {
        ReportNoWindow(SDL_GetError());
        SDL_Quit();
        return false;
    }

    std::vector<uint32_t> icon = DrawAppIcon(kIconSize);
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            icon.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetWindowIcon(m_window, surface);  // copies the pixels
        SDL_FreeSurface(surface);
    }

    // Shown only now, complete with its icon and a white canvas.
    SDL_ShowWindow(m_window);
    Present();

    // The joystick layer opens after the video subsystem and before the
    // script can ask for a joystick.
    SdlJoysticks().Open();
    return true;
}

bool CQuillpathDlg::StartScript() {
    static CWindowHost host;
    m_run = new CScriptRun;
    m_run->SetHost(host);
    PrepareMessageBoxes();

    // Never destroyed either: destroying it would join the script thread.
    auto* worker = new CWorkerThread;
    CScriptRun& run = *m_run;
    const CWindowOptions& options = m_options;
    return worker->Start([&run, &options] {
        try {
            if (const std::optional<CScriptError> error = run.RunFile(options.m_sourcePath, options.m_args))
                ShowScriptErrorAndExit(*error);
        } catch (const std::exception& e) {
            // Nothing the interpreter does should throw; if it runs out of
            // memory the user still hears why the script stopped.
            std::fprintf(stderr, "quillpath: the script stopped: %s\n", e.what());
            EndProcess(1);
        }
    });
}

void CQuillpathDlg::RunModal() {
    // Ticks fall due on a fixed 10 ms grid, so waking up a little late for
    // one does not delay the next. A tick missed altogether, while the loop
    // was held up, is not made up for: like timer messages, late ticks
    // collapse into one.
    CClock::time_point due = CClock::now() + kTickPeriod;
    for (;;) {
        const CClock::time_point now = CClock::now();
        if (now >= due) {
            OnTimer();
            due += kTickPeriod;
            if (due <= now) due = now + kTickPeriod;
            continue;
        }
        const auto untilDue = std::chrono::ceil<std::chrono::milliseconds>(due - now);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(untilDue.count())) &&
            !HandleEvent(event)) {
            EndDialog();
        }
    }
}

bool CQuillpathDlg::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
            // Escape closes the window; Enter, and every other key, does nothing.
            return event.key.keysym.sym != SDLK_ESCAPE;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            // Showing the window again repaints the last frame; only the
            // tick moves the turtle, so its speed does not depend on how
            // often the window is uncovered.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) Present();
            return true;
        default:
            return true;
    }
}

void CQuillpathDlg::OnTimer() {
    // While the window is minimised the turtle stands still.
    if (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
    OnPaint();
}

void CQuillpathDlg::OnPaint() {
    m_canvas.Tick(m_run->Turtle().Read());
    if (m_wantStats) m_stats.Count(CClock::now());
    Present();
}

void CQuillpathDlg::Present() {
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface) return;
    const CPixelBuffer& frame = m_canvas.Frame();
    const int32_t width = std::min(frame.Width(), surface->w);
    const int32_t height = std::min(frame.Height(), surface->h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // The frame's 0x00RRGGBB pixels are SDL's RGB888; the conversion is a
    // plain copy when the window uses the same format.
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, frame.Data(), frame.PitchBytes(),
                      surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(m_window);
}

void CQuillpathDlg::EndDialog() {
    // The script thread is neither told nor waited for: it may be stuck in
    // a loop or a long wait, and it ends with the process.
    if (m_wantStats) m_stats.Print();
    int exitCode = 0;
    if (!m_options.m_pngPath.empty() && !WritePng(m_options.m_pngPath, m_canvas.Frame())) {
        std::fprintf(stderr, "quillpath: cannot write the PNG file '%s'\n",
                     m_options.m_pngPath.c_str());
        exitCode = 1;
    }
    EndProcess(exitCode);
}

}  // namespace

int RunWindow(const CWindowOptions& options) {
    // Lives as long as the process: the process ends inside RunModal.
    static CQuillpathDlg dialog(options);
    if (!dialog.OnInitDialog()) return kExitNoWindow;
    if (!dialog.StartScript()) {
        std::fputs("quillpath: cannot start the script thread\n", stderr);
        return 1;
    }
    dialog.RunModal();
}
