// report.h: how a script error is shown to the user: one line on standard
// error, after whatever the script wrote to standard output.
//
// The text is the same in every program that runs scripts (the desktop
// program, the Node.js one), so it is made here, below the programs.
#pragma once

#include <string>

#include "script/fatal.h"

// Exit code after a script error.
inline constexpr int kExitScriptError = 1;

// The report as the user sees it: the error's one UTF-8 line and a line feed.
std::string ScriptErrorLine(const CScriptError& error);

// Writes the report to standard error, standard output flushed first so that
// the report comes after the script's own lines.
void WriteScriptErrorToStderr(const CScriptError& error);
