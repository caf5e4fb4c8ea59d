// encoding.h: the encodings a script can be written in, and how one is chosen.
//
// A script is either in the Japanese Windows code page (CP932), the form
// scripts have always had, or in UTF-8, the form editors on Linux save by
// default. The encoding belongs to the loaded text: it travels with the text
// (CTextView, CPreparedText) and tells the scanners how to step through it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class ETextEncoding : uint8_t { Cp932, Utf8 };

// What the command line asks for; Auto looks at the file's bytes.
enum class EEncodingChoice : uint8_t { Auto, Cp932, Utf8 };

// A stretch of script text with the encoding it is written in. It is passed
// by const reference: passed by value it goes through memory on every scan,
// which slowed the interpreter's loop by several percent.
struct CTextView {
    std::string_view m_bytes;
    ETextEncoding m_encoding;
};

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Length of the well-formed UTF-8 sequence at the front of `bytes` (no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0 when the
// front is not one.
int32_t Utf8SequenceLength(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);

// True when no byte is 0x80 or more: such text reads the same in both encodings.
bool IsAscii(std::string_view bytes);

// Auto: UTF-8 when the text starts with the byte-order mark, or when it is
// valid UTF-8 holding at least one byte of 0x80 or more; otherwise the code
// page, so that a plain ASCII script and every code-page script run as they
// always did. `bytes` is the file's content up to its first NUL.
ETextEncoding ChooseEncoding(std::string_view bytes, EEncodingChoice choice);

// Removes a leading UTF-8 byte-order mark: it is a marker of the file, not
// part of the script. The line count is unchanged (it stands on line 1).
void RemoveByteOrderMark(std::string& bytes);
