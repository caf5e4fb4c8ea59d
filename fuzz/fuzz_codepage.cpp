// fuzz_codepage.cpp: making script text UTF-8 for what the user is shown
// (output of message, error reports, the message box).
//
// Whatever the bytes and whichever encoding the script claims, the result
// must be well-formed UTF-8, since it goes to a terminal or a window that
// expects it; text that is well-formed already passes unchanged.
#include <string>
#include <string_view>

#include "fuzz/require.h"
#include "script/codepage.h"
#include "script/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string fromCodePage = Cp932ToUtf8(bytes);
    FUZZ_REQUIRE(IsValidUtf8(fromCodePage));
    CCp932Converter converter;
    FUZZ_REQUIRE(converter.ToUtf8(bytes) == fromCodePage);
    FUZZ_REQUIRE(ScriptTextToUtf8(bytes, ETextEncoding::Cp932, converter) == fromCodePage);

    const std::string sanitized = Utf8Sanitized(bytes);
    FUZZ_REQUIRE(IsValidUtf8(sanitized));
    FUZZ_REQUIRE((sanitized == bytes) == IsValidUtf8(bytes));
    FUZZ_REQUIRE(ScriptTextToUtf8(bytes, ETextEncoding::Utf8) == sanitized);
    return 0;
}
