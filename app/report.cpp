// report.cpp: the process's end.
#include "app/report.h"

#include <cstdlib>

#include "app/streams.h"

void EndProcess(int exitCode) {
    const int code = ExitCodeAfterFlush(exitCode);
    // The other thread may still be running the script or painting, so the
    // process ends here without destroying the objects it shares.
    std::_Exit(code);
}
