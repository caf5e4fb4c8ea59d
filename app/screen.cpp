// screen.cpp: the SDL window that shows the canvas.
#include "app/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/icon.h"
#include "app/sdl_library.h"

namespace {

constexpr int32_t kIconSize = 64;

void ReportNoWindow(const char* why) {
    std::fprintf(stderr, "quillpath: cannot open a window (%s); use --headless to run without one\n",
                 why);
}

bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

SDL_Window* OpenCanvasWindow(const char* title) {
    if (!SdlLibrary()) {
        ReportNoWindow(SdlLoadError());
        return nullptr;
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
            return nullptr;
        }
        Sdl().SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (Sdl().Init(SDL_INIT_VIDEO) != 0) {
        ReportNoWindow(Sdl().GetError());
        Sdl().Quit();
        return nullptr;
    }
    // On X11 the frame goes to the window through shared memory. SDL would
    // otherwise try OpenGL for it, which on machines without a GPU means a
    // software renderer working harder than the plain copy, and a window
    // destroyed and made anew just after it appeared. (Wayland has no such
    // plain path, so there SDL keeps its own choice.)
    if (std::strcmp(Sdl().GetCurrentVideoDriver(), "x11") == 0)
        Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = Sdl().CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                kCanvasWidth, kCanvasHeight, SDL_WINDOW_HIDDEN);
    if (!window) {
        ReportNoWindow(Sdl().GetError());
        Sdl().Quit();
        return nullptr;
    }

    std::vector<uint32_t> icon = DrawAppIcon(kIconSize);
    if (SDL_Surface* surface = Sdl().CreateRGBSurfaceWithFormatFrom(
            icon.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888)) {
        Sdl().SetWindowIcon(window, surface);  // copies the pixels
        Sdl().FreeSurface(surface);
    }

    // Shown only now, complete with its icon and a white canvas.
    Sdl().ShowWindow(window);
    PresentFrame(window, CPixelBuffer(kCanvasWidth, kCanvasHeight));

    return window;
}

void PresentFrame(SDL_Window* window, const CPixelBuffer& frame) {
    SDL_Surface* surface = Sdl().GetWindowSurface(window);
    if (!surface) return;
    const int32_t width = std::min(frame.Width(), surface->w);
    const int32_t height = std::min(frame.Height(), surface->h);
    if (SDL_MUSTLOCK(surface) && Sdl().LockSurface(surface) != 0) return;
    // The frame's 0x00RRGGBB pixels are SDL's RGB888; the conversion is a
    // plain copy when the window uses the same format.
    Sdl().ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, frame.Data(), frame.PitchBytes(),
                      surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) Sdl().UnlockSurface(surface);
    Sdl().UpdateWindowSurface(window);
}

bool WindowShown(SDL_Window* window) {
    return !(Sdl().GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

std::chrono::steady_clock::duration RefreshPeriod(SDL_Window* window, std::chrono::steady_clock::duration otherwise) {
    SDL_DisplayMode mode{};
    if (Sdl().GetWindowDisplayMode(window, &mode) != 0 || mode.refresh_rate <= 0) return otherwise;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(1)) /
           mode.refresh_rate;
}
