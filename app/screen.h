// screen.h: the SDL window that shows the canvas: opening it on the user's
// display, with its icon, and showing frames in it.
//
// The window's program (window.h) decides what to show and when; this part
// only talks to SDL.
#pragma once

#include <SDL.h>

#include <chrono>

#include "model/canvas.h"

// Opens the canvas's fixed-size window with `title` on the user's display,
// with its icon and a white canvas. Null when it cannot, after a one-line
// error on standard error that names --headless.
SDL_Window* OpenCanvasWindow(const char* title);

// Copies `frame` to the window and shows it.
void PresentFrame(SDL_Window* window, const CPixelBuffer& frame);

// The window is on screen: neither minimised nor hidden.
bool WindowShown(SDL_Window* window);

// How often the window's display refreshes; `otherwise` when it does not say.
std::chrono::steady_clock::duration RefreshPeriod(SDL_Window* window, std::chrono::steady_clock::duration otherwise);
