// report.cpp: the script error's line on standard error.
#include "exec/report.h"

#include <cstdio>

namespace {

void WriteLine(const std::string& line) {
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::string ScriptErrorText(const CScriptError& error, const CCommandLine& options) {
    return error.TextIn(options.m_language, ShownWord(options.m_sourcePath));
}

std::string ScriptErrorLine(const CScriptError& error) { return error.Text() + '\n'; }

std::string ScriptErrorLine(const CScriptError& error, const CCommandLine& options) {
    return ScriptErrorText(error, options) + '\n';
}

void WriteScriptErrorToStderr(const CScriptError& error) { WriteLine(ScriptErrorLine(error)); }

void WriteScriptErrorToStderr(const CScriptError& error, const CCommandLine& options) {
    WriteLine(ScriptErrorLine(error, options));
}
