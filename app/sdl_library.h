// sdl_library.h: the SDL2 functions the program calls, loaded when first needed.
//
// SDL2 as the distributions build it brings some fifty libraries with it
// (audio, X11, Wayland, D-Bus); loading and relocating them takes a few
// milliseconds at every start, as long again as a headless run of a small
// script otherwise takes. So the program does not link SDL: the window, the
// message box and the joysticks reach it through this table, which is filled
// from the library the first time one of them asks. A headless run whose
// script never asks for a joystick never loads SDL at all.
//
// The table is filled once, under C++'s guard for local statics, and read
// only afterwards, so any thread may ask for it.
#pragma once

#include <SDL.h>

#define QP_SDL_FUNCTIONS(X)                                                                                   \
    X(ConvertPixels) X(CreateRGBSurfaceWithFormatFrom) X(CreateWindow) X(FreeSurface)                         \
    X(GetCurrentVideoDriver) X(GetError) X(GetHint) X(GetWindowDisplayMode) X(GetWindowFlags)                 \
    X(GetWindowSurface) X(Init) X(InitSubSystem) X(JoystickClose) X(JoystickEventState)                       \
    X(JoystickGetAttached) X(JoystickGetAxis) X(JoystickGetButton) X(JoystickGetDeviceInstanceID)            \
    X(JoystickNumAxes) X(JoystickNumButtons) X(JoystickOpen) X(JoystickUpdate) X(LockJoysticks)               \
    X(LockSurface) X(NumJoysticks) X(Quit) X(QuitSubSystem) X(SetHint) X(SetWindowIcon) X(SetWindowTitle)     \
    X(ShowSimpleMessageBox) X(ShowWindow) X(UnlockJoysticks) X(UnlockSurface) X(UpdateWindowSurface)          \
    X(WaitEventTimeout) X(WasInit) QP_SDL_RESET_HINT(X)

#if SDL_VERSION_ATLEAST(2, 24, 0)
#define QP_SDL_RESET_HINT(X) X(ResetHint)
#else
#define QP_SDL_RESET_HINT(X)
#endif

// One pointer per function, named as SDL names it without the "SDL_".
struct CSdlLibrary {
#define QP_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    QP_SDL_FUNCTIONS(QP_SDL_POINTER)
#undef QP_SDL_POINTER
};

// The functions, the library loaded on the first call; null when it cannot
// be loaded or lacks one of them (SdlLoadError() says why).
const CSdlLibrary* SdlLibrary();
const char* SdlLoadError();

// The functions of a library known to be loaded: for code that runs only
// after a SdlLibrary() that succeeded.
inline const CSdlLibrary& Sdl() { return *SdlLibrary(); }
