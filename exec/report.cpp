// report.cpp: the script error's line on standard error.
#include "exec/report.h"

#include <cstdio>

std::string ScriptErrorLine(const CScriptError& error) {
    std::string line = error.Text();
    line += '\n';
    return line;
}

void WriteScriptErrorToStderr(const CScriptError& error) {
    std::fflush(stdout);
    const std::string line = ScriptErrorLine(error);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
