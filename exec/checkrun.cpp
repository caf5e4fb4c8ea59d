// checkrun.cpp: running the checker over the scripts of the command line.
#include "exec/checkrun.h"

#include <cstdio>

#include "exec/check.h"

namespace {

std::string_view SeverityWord(ESeverity severity) { return severity == ESeverity::Error ? "error" : "warning"; }

}  // namespace

// The form compilers use, which editors and CI jump to; a finding about the
// whole file (it cannot be read) has no line.
std::string FindingLine(const std::string& shownPath, const CDiagnostic& d) {
    std::string line = shownPath;
    if (d.line > 0) {
        line += ':';
        line += std::to_string(d.line);
    }
    line += ": ";
    line += SeverityWord(d.severity);
    line += ": ";
    line += d.text;
    line += '\n';
    return line;
}

int RunCheck(const CCommandLine& options) {
    bool failed = false;
    for (const std::string& path : options.m_checkPaths) {
        const std::string shownPath = ShownWord(path);
        for (const CDiagnostic& d : CheckScriptFile(path, options.m_encoding, options.m_language)) {
            std::fputs(FindingLine(shownPath, d).c_str(), stdout);
            if (d.severity == ESeverity::Error || options.m_strict) failed = true;
        }
    }
    return failed ? 1 : 0;
}
