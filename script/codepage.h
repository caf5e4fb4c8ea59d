// codepage.h: making script text UTF-8 on its way out of the program.
//
// Everything the program writes (the output of message, error reports, the
// message box) is UTF-8, whichever encoding the script is in.
#pragma once

#include <string>
#include <string_view>

#include "script/encoding.h"

// The conversion message uses. It reads a table generated from glibc's iconv
// (script/cp932_table.inc), so that it gives the same text on every platform,
// including those whose C library has no CP932; the run keeps one so that
// callers need not care what it costs.
class CCp932Converter {
public:
    // Lenient conversion: a byte that does not start a character (a byte
    // outside the code page, or a first byte whose second is missing or does
    // not pair with it) becomes U+FFFD, and the conversion goes on with the
    // next byte.
    std::string ToUtf8(std::string_view cp932);
};

// The same conversion, for one text.
std::string Cp932ToUtf8(std::string_view cp932);

// Valid UTF-8 unchanged; every byte that is not part of a well-formed
// sequence becomes U+FFFD (a script forced to UTF-8 may hold such bytes).
std::string Utf8Sanitized(std::string_view bytes);

// Script text in `encoding`, as UTF-8.
std::string ScriptTextToUtf8(std::string_view bytes, ETextEncoding encoding);
std::string ScriptTextToUtf8(std::string_view bytes, ETextEncoding encoding, CCp932Converter& converter);
