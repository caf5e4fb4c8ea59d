// report.cpp: the script error on standard error, and the process's end.
#include "app/report.h"

#include <cstdio>
#include <cstdlib>

#include "app/streams.h"

void WriteScriptErrorToStderr(const CScriptError& error) {
    std::fflush(stdout);
    std::string line = error.Text();
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void EndProcess(int exitCode) {
    const int code = ExitCodeAfterFlush(exitCode);
    // The other thread may still be running the script or painting, so the
    // process ends here without destroying the objects it shares.
    std::_Exit(code);
}
