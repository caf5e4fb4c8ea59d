// fatal.cpp: the fatal error report.
#include "script/fatal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "script/codepage.h"
#include "script/messages.h"
#include "script/streams.h"

namespace {
std::atomic<FatalReporter> g_fatalReporter{&WriteFatalToStderrAndExit};
}

int32_t LineNumberAt(std::string_view text, int32_t offset) {
    // Compared unsigned: a negative offset counts every line feed.
    size_t limit = static_cast<uint32_t>(offset);
    if (limit > text.size()) limit = text.size();
    int32_t line = 1;
    for (size_t i = 0; i < limit; ++i)
        if (text[i] == '\n') ++line;
    return line;
}

std::string FormatFatalText(std::string_view message, std::string_view text, int32_t offset) {
    std::string shown(message);
    shown += kMsgLineSuffix;
    shown += std::to_string(LineNumberAt(text, offset));
    return shown;
}

FatalReporter SetFatalReporter(FatalReporter reporter) {
    return g_fatalReporter.exchange(reporter ? reporter : &WriteFatalToStderrAndExit);
}

void EndProcess(int exitCode) {
    const int code = ExitCodeAfterFlush(exitCode);
    // The other thread may still be running the script or painting, so the
    // process ends here without destroying the objects it shares.
    std::_Exit(code);
}

void WriteFatalToStderr(const std::string& cp932Text) {
    std::fflush(stdout);
    std::string line = Cp932ToUtf8(cp932Text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void WriteFatalToStderrAndExit(const std::string& cp932Text) {
    WriteFatalToStderr(cp932Text);
    EndProcess(1);
}

void ReportFatalText(const std::string& cp932Text) {
    g_fatalReporter.load()(cp932Text);
    // A reporter must not return; if one does, the process still ends.
    EndProcess(1);
}

void ScriptFatal(std::string_view message, std::string_view text, int32_t offset) {
    ReportFatalText(FormatFatalText(message, text, offset));
}
