// fuzz_codepage.cpp: the CP932 to UTF-8 conversion of what the user is
// shown (error reports, the message box).
//
// Whatever the bytes, the result must be well-formed UTF-8, since it goes to
// a terminal or a window that expects it.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/require.h"
#include "script/codepage.h"

namespace {

// Well-formed UTF-8 by the Unicode table: no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        size_t n;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b < 0x80) n = 0;
        else if (b >= 0xC2 && b <= 0xDF) n = 1;
        else if (b >= 0xE0 && b <= 0xEF) n = 2, lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        else if (b >= 0xF0 && b <= 0xF4) n = 3, lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        else return false;
        if (i + n >= s.size() && n > 0) return false;
        for (size_t k = 1; k <= n; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[i + k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return false;
        }
        i += n + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string utf8 = Cp932ToUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    FUZZ_REQUIRE(IsUtf8(utf8));
    return 0;
}
