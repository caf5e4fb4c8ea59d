// report.h: how a script error is shown to the user: one line on standard
// error, after whatever the script wrote to standard output.
//
// The text is the same in every program that runs scripts (the desktop
// program, the Node.js one), so it is made here, below the programs.
#pragma once

#include <exception>
#include <span>
#include <string>

#include "exec/cmdline.h"
#include "script/fatal.h"

// Exit code after a script error.
inline constexpr int kExitScriptError = 1;

// The report's text in the language of `options`, naming its script in
// English (the box and the window's title show it too).
std::string ScriptErrorText(const CScriptError& error, const CCommandLine& options);

// The report as the user sees it: the error's one UTF-8 line and a line feed.
std::string ScriptErrorLine(const CScriptError& error);
std::string ScriptErrorLine(const CScriptError& error, const CCommandLine& options);

// Writes the report to standard error, standard output flushed first so that
// the report comes after the script's own lines.
void WriteScriptErrorToStderr(const CScriptError& error);
void WriteScriptErrorToStderr(const CScriptError& error, const CCommandLine& options);

// Why the run stopped when an exception escaped the script or the program:
// "out of memory" for a failed allocation, the exception's own text for
// anything else. Written into `reason` (cut to fit, NUL-terminated) without
// allocating, since memory may have run out.
void EscapedExceptionReason(const std::exception_ptr& escaped, std::span<char> reason);

// The report of it, made like a script error without a line number:
// "quillpath: the script stopped: " and the reason.
CScriptError ScriptStoppedError(const std::exception_ptr& escaped);
