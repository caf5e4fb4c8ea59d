// fuzz_scan.cpp: the text scanning primitives and comment removal.
//
// The input chooses the patterns, the delimiter lists, the start offset and
// the encoding, and the rest is the text. Besides running clean under the sanitizers,
// every offset a scanner gives back must lie inside the text.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz/require.h"
#include "script/encoding.h"
#include "script/scan.h"
#include "script/source.h"

namespace {

// A match found from `start` lies at or after it and inside the text.
void RequireInside(int32_t found, int32_t start, int32_t length) {
    FUZZ_REQUIRE(found == -1 || (found >= 0 && start + found < length));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string pattern = in.ConsumeRandomLengthString(8);
    const std::string second = in.ConsumeRandomLengthString(4);
    const bool quotes = in.ConsumeBool();
    const std::string openList = quotes ? std::string(kQuoteList) : in.ConsumeRandomLengthString(8);
    const std::string closeList = quotes ? std::string(kQuoteList) : in.ConsumeRandomLengthString(8);
    const uint16_t startSeed = in.ConsumeIntegral<uint16_t>();
    const ETextEncoding encoding = in.ConsumeBool() ? ETextEncoding::Utf8 : ETextEncoding::Cp932;
    std::string text = in.ConsumeRemainingBytesAsString();
    const CTextView view{text, encoding};
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t start = static_cast<int32_t>(startSeed % (text.size() + 1));

    int32_t index = -1;
    RequireInside(ScanFind(view, pattern, start, openList, closeList, 0), start, length);
    const int32_t any = ScanFind(view, pattern, start, openList, closeList, 1, &index);
    RequireInside(any, start, length);
    FUZZ_REQUIRE(any < 0 || index >= 0);

    int32_t enclosed = -1;
    const int32_t pair = ScanFindPair(view, pattern, second, start, openList, closeList, &enclosed);
    // The enclosed length is negative when the second pattern overlaps a
    // longer first one; the stretch it describes still lies inside the text.
    FUZZ_REQUIRE(pair == -1 || (pair >= 0 && start + pair <= length && start + pair + enclosed >= 0 &&
                                start + pair + enclosed <= length));

    int32_t close = 0;
    const int32_t open = FindMatchingClose(view, pattern, second, start, &close);
    // A closing pattern that contains the opening one can end before it.
    const int32_t closeEnd = close + static_cast<int32_t>(second.size());
    FUZZ_REQUIRE((open == -1 && close == -1) ||
                 (open >= start && open <= closeEnd && close >= 0 && closeEnd <= length));

    FUZZ_REQUIRE(TrimSpace(text).size() <= text.size());
    (void)SplitByComma(text);
    StripLineComments(text, encoding);
    FUZZ_REQUIRE(static_cast<int32_t>(text.size()) <= length);
    return 0;
}
