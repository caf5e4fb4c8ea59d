// messagebox.h: the box that shows a script error in the window.
//
// The box is modal with an OK button and blocks only the thread that shows
// it, the script's own, so the window goes on painting and moving the turtle
// meanwhile. What happens around it (the title, the exit code, the PNG) is the
// window's business.
#pragma once

#include <string>

// Call once before the first box. SDL's X11 message box runs in a child
// process; this sees to it that such a child ends with the program, so that
// closing the window while a box is up leaves no box behind.
void PrepareMessageBoxes();

// Shows `utf8Text` in a box titled "Error", with no parent window, until the
// user closes it. False when no box could be shown (an X server without the
// fonts SDL's box needs, for one).
bool ShowErrorBox(const std::string& utf8Text);
