// headless.h: the program's headless run (--headless).
//
// The run itself is the core's (exec/headless.h); the program adds the
// checked standard output, SDL's joysticks, the report of an error and the
// PNG.
#pragma once

#include "exec/cmdline.h"

// Runs the script of the command line and returns the program's exit code
// once the run is over: 0, or 1 after a script error (reported on standard
// error; the PNG then shows the frame as it stood at the error, unless the
// script could not be read at all: then no PNG is written) or when the PNG
// cannot be written.
int RunHeadless(const CCommandLine& options);
