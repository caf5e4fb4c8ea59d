// fatal.h: the report of an error in a script.
//
// Every script error ends the run. The core throws the report as a
// CScriptError, which unwinds to the run's entry point and is handed to the
// caller there; the program decides how to show it (standard error, a message
// box) and with which exit code to end, and a test simply looks at it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct CScriptError {
    std::string message;  // bytes as the script and the message texts have them (CP932)
    int32_t line = 0;     // 1-based; 0 when the report names no line (unreadable file)

    // The text the user sees: the message, then ":  行数=" and the line when
    // there is one.
    std::string Text() const;
};

// 1 plus the number of line feeds before `offset` (compared unsigned, so a
// negative offset counts all of them).
int32_t LineNumberAt(std::string_view text, int32_t offset);

// The shown text of an error at `offset` of `text`.
std::string FormatFatalText(std::string_view message, std::string_view text, int32_t offset);

// Throws the report of an error at `offset` of `text`.
[[noreturn]] void ScriptFatal(std::string_view message, std::string_view text, int32_t offset);
