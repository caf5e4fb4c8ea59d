// report.cpp: the script error's line on standard error.
#include "exec/report.h"

#include <cstdio>
#include <new>

namespace {

// Flushing standard output before writing keeps the script's own buffered lines ahead of the
// report; flushing standard error afterwards pushes the report out before returning.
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

void EscapedExceptionReason(const std::exception_ptr& escaped, std::span<char> reason) {
    // With no room there is nowhere for even the terminator, so nothing is written.
    if (reason.empty()) return;
    const char* text = "unexpected error";
    try {
        // Rethrowing is the only way to learn the escaped exception's type; std::bad_alloc is
        // caught first because it also derives from std::exception.
        std::rethrow_exception(escaped);
    } catch (const std::bad_alloc&) {
        text = "out of memory";
    } catch (const std::exception& e) {
        // snprintf cuts the text to fit: into 256 bytes, a 300-character message becomes 255
        // characters and a NUL.
        std::snprintf(reason.data(), reason.size(), "%s", e.what());
        return;
    } catch (...) {
        // Not a standard exception: it has no text of its own.
    }
    std::snprintf(reason.data(), reason.size(), "%s", text);
}

CScriptError ScriptStoppedError(const std::exception_ptr& escaped) {
    // A fixed buffer on the stack lets the reason be found without allocating.
    char reason[256];
    EscapedExceptionReason(escaped, reason);
    return CScriptError{std::string("quillpath: the script stopped: ") + reason, 0};
}
