// check.h: finding a script's mistakes without running it.
//
// A run meets a mistake only when it reaches it, so a typo on the last line
// of a drawing shows up after a minute of drawing, and a few beginner
// mistakes are never reported at all because the language gives them a
// meaning. The checker reads a script as a run does, builds its function
// table and declares its globals, then walks every function body statement
// by statement with the executor's own decoder, through every block, whether
// a run would enter it or not. Nothing runs and nothing is shown.
//
// It reports errors, the statements a run stops at when it reaches them,
// with the run's own message and line, and warnings, code that runs but
// almost certainly does not do what its writer meant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/encoding.h"
#include "script/messages.h"

enum class ESeverity : uint8_t { Error, Warning };

struct CDiagnostic {
    int32_t line = 0;  // 1-based; 0 when it concerns the file as a whole
    ESeverity severity = ESeverity::Error;
    std::string text;  // UTF-8: a run's fixed message, or a warning in plain English

    bool operator==(const CDiagnostic&) const = default;
};

// The diagnostics of a script given as its file's bytes, in line order.
// The errors' messages are in `language`; warnings are always English.
std::vector<CDiagnostic> CheckScriptText(std::string bytes, ETextEncoding encoding,
                                         ELanguage language = ELanguage::Japanese);

// The same for the script file at `path`, read as a run reads it; a file
// that cannot be read gives one error of line 0.
std::vector<CDiagnostic> CheckScriptFile(const std::string& path, EEncodingChoice choice = EEncodingChoice::Auto,
                                         ELanguage language = ELanguage::Japanese);
