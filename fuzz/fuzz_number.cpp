// fuzz_number.cpp: the number reader, the integer conversion and print's
// number form.
//
// The input is read as a number text, and its first eight bytes are also
// taken as a double in memory, so that print's form meets every bit pattern:
// NaNs, infinities, subnormals and the exact halfway cases.
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "exec/statements.h"
#include "expr/operand.h"
#include "fuzz/require.h"
#include "model/numconv.h"

namespace {

// print's form is short: at most a sign, six digits, a point and an exponent.
void CheckPrintForm(double value) {
    const std::string text = FormatPrintNumber(value);
    FUZZ_REQUIRE(!text.empty() && text.size() <= 16);
    (void)TruncateToInt32(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = ParseNumberText(text);
    FUZZ_REQUIRE(!std::isnan(value) && value >= 0);  // the reader takes no sign and no nan
    CheckPrintForm(value);
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        CheckPrintForm(raw);
    }
    return 0;
}
