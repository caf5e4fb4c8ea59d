// codepage.cpp: CP932 to UTF-8 for messages shown on a UTF-8 system.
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

std::string Cp932ToUtf8(std::string_view cp932) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return AsciiOnly(cp932);

    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(cp932.data());
    size_t inLeft = cp932.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // An invalid or truncated sequence: replace one byte and go on.
            out += kReplacement;
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}
