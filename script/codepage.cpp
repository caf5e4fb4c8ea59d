// codepage.cpp: CP932 and script text to UTF-8 for output.
#include "script/codepage.h"

#include <cerrno>
#include <iconv.h>

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The ASCII range converts to itself; used when iconv is not available.
std::string AsciiOnly(std::string_view in) {
    std::string out;
    for (unsigned char c : in) {
        if (c < 0x80) out += static_cast<char>(c);
        else out += kReplacement;
    }
    return out;
}

}  // namespace

CCp932Converter::CCp932Converter() : m_cd(iconv_open("UTF-8", "CP932")) {}

CCp932Converter::~CCp932Converter() {
    if (Usable()) iconv_close(m_cd);
}

std::string CCp932Converter::ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932)) return std::string(cp932);
    if (!Usable()) return AsciiOnly(cp932);
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(cp932.data());
    size_t inLeft = cp932.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // An invalid or truncated sequence: replace one byte and go on.
            out += kReplacement;
            ++in;
            --inLeft;
        }
    }
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932)) return std::string(cp932);
    CCp932Converter converter;
    return converter.ToUtf8(cp932);
}

std::string Utf8Sanitized(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    while (!bytes.empty()) {
        const int32_t n = Utf8SequenceLength(bytes);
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
    return encoding == ETextEncoding::Utf8 ? Utf8Sanitized(bytes) : Cp932ToUtf8(bytes);
}

std::string ScriptTextToUtf8(std::string_view bytes, ETextEncoding encoding, CCp932Converter& converter) {
    return encoding == ETextEncoding::Utf8 ? Utf8Sanitized(bytes) : converter.ToUtf8(bytes);
}
