// codepage.cpp: CP932 and script text to UTF-8 for output.
#include "script/codepage.h"

#include <array>
#include <cstdint>

namespace {
#include "script/cp932_table.inc"

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr uint16_t kNoChar = 0xFFFF;
// In kCp932Single, kFirstOfPair marks a byte that needs a second byte before it means anything.
// kNoChar, in either table, marks bytes that make no character.
constexpr uint16_t kFirstOfPair = 0xFFFE;

// For each byte, the row of kCp932Pairs it leads, or -1.
constexpr std::array<int16_t, 256> MakePairRows() {
    std::array<int16_t, 256> rows{};
    rows.fill(-1);
    // Each byte listed in kCp932Leads gets its index as its row, and every other byte keeps -1.
    // CharAt indexes kCp932Pairs with this row for every byte marked kFirstOfPair, so each such
    // byte is expected to have a row here.
    for (size_t i = 0; i < std::size(kCp932Leads); ++i) rows[kCp932Leads[i]] = static_cast<int16_t>(i);
    return rows;
}
constexpr std::array<int16_t, 256> kPairRow = MakePairRows();

// Encodes a 16-bit value as one to three bytes. For example, 0x3042 gives 0xE3 0x81 0x82. The
// caller replaces kNoChar before calling, so it is never encoded.
void AppendUtf8(std::string& out, uint16_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character at the front of `in` and the bytes it takes; kNoChar with
// one byte when the front starts no character.
uint16_t CharAt(std::string_view in, size_t& length) {
    // `in` must not be empty; ToUtf8 calls this only while bytes remain.
    const auto first = static_cast<unsigned char>(in[0]);
    length = 1;
    const uint16_t single = kCp932Single[first];
    if (single != kFirstOfPair) return single;
    // A first byte at the very end of the text has no second byte, so it becomes one replacement
    // character.
    if (in.size() < 2) return kNoChar;
    const auto second = static_cast<unsigned char>(in[1]);
    const uint16_t pair = kCp932Pairs[static_cast<size_t>(kPairRow[first]) * 256 + second];
    // When the pair is unknown, length stays 1, so the second byte is read again as a character of
    // its own. For example, a first byte followed by 'A' gives U+FFFD and then 'A'.
    if (pair != kNoChar) length = 2;
    return pair;
}

}  // namespace

std::string CCp932Converter::ToUtf8(std::string_view cp932) {
    // Text with no byte of 0x80 or more is copied without any table lookup.
    if (IsAscii(cp932)) return std::string(cp932);
    std::string out;
    // A rough guess at the output size: a two-byte pair that becomes three UTF-8 bytes grows by
    // exactly this ratio. The string still grows past this size when it needs to.
    out.reserve(cp932.size() * 3 / 2);
    while (!cp932.empty()) {
        size_t length = 0;
        const uint16_t c = CharAt(cp932, length);
        if (c == kNoChar) out += kReplacement;
        else AppendUtf8(out, c);
        // length is at least 1, so each pass consumes input and the loop ends.
        cp932.remove_prefix(length);
    }
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    CCp932Converter converter;
    return converter.ToUtf8(cp932);
}

std::string Utf8Sanitized(std::string_view bytes) {
    // Valid input is returned as a copy, with no per-sequence rebuilding.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    while (!bytes.empty()) {
        const int32_t n = Utf8SequenceLength(bytes);
        // A bad sequence costs only its first byte, and the rest is checked again. For example, E3
        // 81 41 gives two U+FFFD and then 'A'.
        if (n == 0) {
            out += kReplacement;
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, static_cast<size_t>(n)));
            bytes.remove_prefix(static_cast<size_t>(n));
        }
    }
    return out;
}

std::string ScriptTextToUtf8(std::string_view bytes, ETextEncoding encoding) {
    // Any encoding other than Utf8 is taken as the code page.
    return encoding == ETextEncoding::Utf8 ? Utf8Sanitized(bytes) : Cp932ToUtf8(bytes);
}

std::string ScriptTextToUtf8(std::string_view bytes, ETextEncoding encoding, CCp932Converter& converter) {
    // Reuses the caller's converter instead of making one per text.
    return encoding == ETextEncoding::Utf8 ? Utf8Sanitized(bytes) : converter.ToUtf8(bytes);
}
