// The code-page conversion against the C library's iconv, which the table
// was generated from: the same UTF-8 for every one- and two-byte code,
// including the bytes iconv refuses.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "script/codepage.h"

namespace {

// The conversion through iconv, each byte it refuses (or that ends the text
// inside a character) replaced by U+FFFD.
std::string IconvToUtf8(iconv_t cd, std::string_view in) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    while (inLeft > 0) {
        char buffer[64];
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            out += "\xEF\xBF\xBD";
            ++inPtr;
            --inLeft;
        }
    }
    return out;
}

class Cp932Table : public testing::Test {
protected:
    void SetUp() override {
        m_cd = iconv_open("UTF-8", "CP932");
        if (m_cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "this C library's iconv has no CP932";
    }
    void TearDown() override {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    void ExpectSame(std::string_view bytes) {
        CCp932Converter converter;
        ASSERT_EQ(converter.ToUtf8(bytes), IconvToUtf8(m_cd, bytes)) << testing::PrintToString(std::string(bytes));
    }
    iconv_t m_cd = reinterpret_cast<iconv_t>(-1);
};

TEST_F(Cp932Table, EveryOneAndTwoByteCodeAsIconv) {
    for (int first = 0; first < 256; ++first) {
        const char a = static_cast<char>(first);
        ExpectSame(std::string(1, a));
        for (int second = 0; second < 256; ++second) ExpectSame(std::string{a, static_cast<char>(second)});
    }
}

// A refused byte is replaced alone: the byte after it may start a character.
TEST_F(Cp932Table, RefusedBytesInLongerText) {
    const char* cases[] = {
        "\x82\xA0\x82",          // a first byte cut short by the end
        "\x81\x20\x82\xA0",      // a first byte whose second does not pair
        "\x81\x81\x40",          // a first byte whose second starts the next character
        "\x80\xA0\xFD\xFE\xFF",  // bytes outside the code page
        "a\xB1\x88\x9F\x97\x41",
    };
    for (const char* c : cases) ExpectSame(c);
}

}  // namespace
