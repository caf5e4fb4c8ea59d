// window.h: the program's window, where the user watches the turtle draw.
//
// A fixed-size window whose client area is the turtle canvas. Every 10 ms it
// takes one turtle step from the values the script last gave the three turtle
// variables, composes the frame off screen and shows it. The script runs on
// its own thread meanwhile; the window never waits for it. Escape or closing
// the window ends the program at once, whatever the script is doing.
#pragma once

#include <string>

struct CWindowOptions {
    std::string m_sourcePath;  // the script
    std::string m_args;        // main's argument string

    // The frame on screen when the window closes is written here as PNG;
    // empty for none.
    std::string m_pngPath;
};

// Exit code when there is no display to open the window on.
inline constexpr int kExitNoWindow = 2;

// Opens the window, starts the script of the options on the script thread
// and runs until the user closes the
// window. The process then ends inside this function (exit code 0, or 1 when
// the PNG cannot be written), without waiting for the script thread, so
// nothing is destroyed under its feet. It returns only when it could start
// nothing: kExitNoWindow after a one-line error on standard error when no
// window can be opened, 1 when the script thread cannot be started.
//
// With QUILLPATH_TICK_STATS=1 in the environment, the number of ticks and
// their rate are written to standard error when the window closes.
int RunWindow(const CWindowOptions& options);
