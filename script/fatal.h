// fatal.h: the one way the interpreter reports an error in a script.
//
// Every script error is fatal: the message and the line number are shown and
// the process ends with exit code 1. The showing and the ending go through a
// replaceable reporter so that the window can put up a message box, the
// headless runner can write to standard error, and tests can catch the report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 1 plus the number of line feeds before `offset` (compared unsigned, so a
// negative offset counts all of them).
int32_t LineNumberAt(std::string_view text, int32_t offset);

// The text the user sees: message, ":  行数=" and the line number (CP932 bytes).
std::string FormatFatalText(std::string_view message, std::string_view text, int32_t offset);

// A reporter receives the full CP932 text. It must not return normally: it
// ends the process or throws.
using FatalReporter = void (*)(const std::string& cp932Text);

// Installs a reporter; returns the previous one. The default writes the text
// as UTF-8 and a line feed to standard error and exits with code 1.
FatalReporter SetFatalReporter(FatalReporter reporter);

// Writes the report as one UTF-8 line to standard error, after whatever the
// script wrote to standard output. Every reporter starts with this.
void WriteFatalToStderr(const std::string& cp932Text);

// Default reporter: the line on standard error, then exit code 1.
[[noreturn]] void WriteFatalToStderrAndExit(const std::string& cp932Text);

// Flushes the standard streams and ends the process at once, without running
// static destructors that the other thread may still be using. Lost output
// turns exit code 0 into 1 (streams.h).
[[noreturn]] void EndProcess(int exitCode);

[[noreturn]] void ScriptFatal(std::string_view message, std::string_view text, int32_t offset);

// Reports a message that carries no line number (the unreadable source file).
[[noreturn]] void ReportFatalText(const std::string& cp932Text);
