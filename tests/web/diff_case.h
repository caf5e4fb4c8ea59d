// diff_case.h: how the differential test runs a generated script, and the
// line it writes of the result; differential.mjs mirrors both.
#pragma once

#include <cstdint>
#include <string>

// Enough for loops and recursions to run many passes; a script that never
// ends stops there.
inline constexpr int64_t kDiffStatements = 20000;
// The native half runs each script in one slice, the module in slices of 997
// statements, so that resuming a paused run is compared too.
inline constexpr int64_t kDiffNativeSlice = INT64_MAX;
inline constexpr int64_t kDiffTicks = 300;
inline constexpr char kDiffMainArgs[] = "3,2.5,";

// Output and report with their line feeds and backslashes escaped, so that
// the result is one line.
inline std::string DiffEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

inline std::string DiffLine(const std::string& output, const std::string& error, int64_t steps, uint32_t frame) {
    return "out=" + DiffEscaped(output) + " err=" + DiffEscaped(error) + " steps=" + std::to_string(steps) +
           " frame=" + std::to_string(frame);
}
