// messagebox.h: fatal script errors reported in a message box.
//
// In window mode a script error is written to standard error, as in a
// headless run, and then shown in a modal message box with an OK button. The
// box blocks only the thread that reports, the script's own, so the window
// goes on painting and moving the turtle meanwhile. Once the user closes the
// box the program ends with exit code 1.
#pragma once

#include "script/fatal.h"

// Call once before the script starts. SDL's X11 message box runs in a child
// process; this sees to it that such a child ends with the program, so that
// closing the window while a box is up leaves no box behind.
void PrepareMessageBoxes();

// Writes the report to standard error, shows it in the box, and ends the
// program with exit code 1 once the box is closed.
[[noreturn]] void ShowScriptErrorAndExit(const CScriptError& error);
