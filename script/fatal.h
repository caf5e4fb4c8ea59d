// fatal.h: the one way the interpreter reports an error in a script.
//
// Every script error is fatal: the message and the line number are shown and
// the process ends with exit code 1. The showing and the ending go through a
// replaceable reporter so that the window can put up a message box, the
// headless runner can write to standard error, and tests can catch the report.
//
// The fixed messages are kept in CP932 (messages.h); a report is made UTF-8
// as it is formatted, quoted script text by the encoding of its script, so a
// reporter only ever sees UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/encoding.h"

// 1 plus the number of line feeds before `offset` (compared unsigned, so a
// negative offset counts all of them).
int32_t LineNumberAt(std::string_view text, int32_t offset);

// The text the user sees, in UTF-8: the fixed CP932 `message`, ":  行数=" and
// the line number.
std::string FormatFatalText(std::string_view message, std::string_view text, int32_t offset);

// A reporter receives the full UTF-8 text. It must not return normally: it
// ends the process or throws.
using FatalReporter = void (*)(const std::string& utf8Text);

// Installs a reporter; returns the previous one. The default writes the text
// and a line feed to standard error and exits with code 1.
FatalReporter SetFatalReporter(FatalReporter reporter);

// Writes the report as one UTF-8 line to standard error, after whatever the
// script wrote to standard output. Every reporter starts with this.
void WriteFatalToStderr(const std::string& utf8Text);

// Default reporter: the line on standard error, then exit code 1.
[[noreturn]] void WriteFatalToStderrAndExit(const std::string& utf8Text);

// Flushes the standard streams and ends the process at once, without running
// static destructors that the other thread may still be using. Lost output
// turns exit code 0 into 1 (streams.h).
[[noreturn]] void EndProcess(int exitCode);

// Reports the fixed CP932 `message` at `offset` of `text`.
[[noreturn]] void ScriptFatal(std::string_view message, std::string_view text, int32_t offset);

// Reports a message that quotes a piece of the script in corner brackets:
// `messageOpen` is the fixed part up to the opening bracket, `quoted` is
// script text in the encoding of `text`; the closing bracket is added here.
[[noreturn]] void ScriptFatalQuoting(std::string_view messageOpen, std::string_view quoted,
                                     const CTextView& text, int32_t offset);

// Reports a UTF-8 text that carries no line number (the unreadable source file).
[[noreturn]] void ReportFatalText(const std::string& utf8Text);
