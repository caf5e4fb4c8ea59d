// codepage.h: making script text UTF-8 on its way out of the program.
//
// Everything the program writes (the output of message, error reports, the
// message box) is UTF-8, whichever encoding the script is in.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

#include "script/encoding.h"

// A conversion kept open. message may run in a loop, and opening the
// conversion costs more than converting a line, so each run keeps one.
class CCp932Converter {
public:
    CCp932Converter();
    ~CCp932Converter();
    CCp932Converter(const CCp932Converter&) = delete;
    CCp932Converter& operator=(const CCp932Converter&) = delete;

    // Lenient conversion: a byte sequence that does not convert becomes U+FFFD.
    std::string ToUtf8(std::string_view cp932);

private:
    bool Usable() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    iconv_t m_cd;
};

// The same with a conversion opened for the one text (none for ASCII).
std::string Cp932ToUtf8(std::string_view cp932);

// Valid UTF-8 unchanged; every byte that is not part of a well-formed
// sequence becomes U+FFFD (a script forced to UTF-8 may hold such bytes).
std::string Utf8Sanitized(std::string_view bytes);

// Script text in `encoding`, as UTF-8.
std::string ScriptTextToUtf8(std::string_view bytes, ETextEncoding encoding);
std::string ScriptTextToUtf8(std::string_view bytes, ETextEncoding encoding, CCp932Converter& converter);
