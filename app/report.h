// report.h: how the program shows a script error and ends.
#pragma once

#include "script/fatal.h"

// Writes the report as one UTF-8 line to standard error, after whatever the
// script wrote to standard output.
void WriteScriptErrorToStderr(const CScriptError& error);

// Exit code after a script error.
inline constexpr int kExitScriptError = 1;

// Flushes the standard streams and ends the process at once, without running
// static destructors that the other thread may still be using. Lost output
// turns exit code 0 into 1 (streams.h).
[[noreturn]] void EndProcess(int exitCode);
