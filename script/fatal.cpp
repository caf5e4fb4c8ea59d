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

namespace {
// The UTF-8 message followed by ":  行数=" and the line number.
std::string WithLineNumber(std::string shown, std::string_view text, int32_t offset) {
    shown += Cp932ToUtf8(kMsgLineSuffix);
    shown += std::to_string(LineNumberAt(text, offset));
    return shown;
}
}  // namespace

std::string FormatFatalText(std::string_view message, std::string_view text, int32_t offset) {
    return WithLineNumber(Cp932ToUtf8(message), text, offset);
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

void WriteFatalToStderr(const std::string& utf8Text) {
    std::fflush(stdout);
    std::string line = utf8Text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void WriteFatalToStderrAndExit(const std::string& utf8Text) {
    WriteFatalToStderr(utf8Text);
    EndProcess(1);
}

void ReportFatalText(const std::string& utf8Text) {
    g_fatalReporter.load()(utf8Text);
    // A reporter must not return; if one does, the process still ends.
    EndProcess(1);
}

void ScriptFatal(std::string_view message, std::string_view text, int32_t offset) {
    ReportFatalText(FormatFatalText(message, text, offset));
}

void ScriptFatalQuoting(std::string_view messageOpen, std::string_view quoted, const CTextView& text,
                        int32_t offset) {
    std::string shown = Cp932ToUtf8(messageOpen);
    shown += ScriptTextToUtf8(quoted, text.m_encoding);
    shown += Cp932ToUtf8(kMsgCloseBracket);
    ReportFatalText(WithLineNumber(std::move(shown), text.m_bytes, offset));
}
