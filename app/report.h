// report.h: how the program shows a script error and ends.
#pragma once

#include "exec/report.h"

// Flushes the standard streams and ends the process at once, without running
// static destructors that the other thread may still be using. Lost output
// turns exit code 0 into 1 (streams.h).
[[noreturn]] void EndProcess(int exitCode);
