// messagebox.h: fatal script errors reported in a message box.
//
// In window mode a script error is written to standard error, as in a
// headless run, and then shown in a modal message box with an OK button. The
// box blocks only the thread that reports, the script's own, so the window
// goes on painting and moving the turtle meanwhile. Once the user closes the
// box the program ends with exit code 1.
#pragma once

#include <string>

// Makes the message box the fatal reporter of the interpreter. SDL's X11
// message box runs in a child process; this also sees to it that such a
// child ends with the program, so that closing the window while a box is up
// leaves no box behind.
void InstallMessageBoxFatalReporter();

// The reporter itself: the UTF-8 text of the report.
[[noreturn]] void ReportFatalInMessageBox(const std::string& utf8Text);
