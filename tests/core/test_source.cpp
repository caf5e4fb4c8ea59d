// Tests of reading a script file and removing its comments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "script/source.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

TEST(LoadSourceFile, ReadsTheBytesUpToTheFirstNul) {
    const struct {
        std::string file;
        std::string text;
    } cases[] = {
        {"", ""},
        {"a = 1;\r\nb\xFF\x81\x40;\n", "a = 1;\r\nb\xFF\x81\x40;\n"},  // no conversion of any kind
        {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},                            // a byte-order mark stays
        {"ab\0cd"s, "ab"},
        {"\0"s, ""},
    };
    for (const auto& c : cases) {
        qptest::CTempFile file(c.file);
        std::string text = "stale";
        EXPECT_TRUE(LoadSourceFile(file.Path(), text));
        EXPECT_EQ(text, c.text);
    }
}

TEST(LoadSourceFile, ReadsAFileLargerThanOneReadBuffer) {
    std::string big(300000, 'x');
    big[299999] = 'y';
    qptest::CTempFile file(big);
    std::string text;
    ASSERT_TRUE(LoadSourceFile(file.Path(), text));
    EXPECT_EQ(text, big);
}

TEST(LoadSourceFile, FailsOnAMissingFileAndOnADirectory) {
    std::string text;
    EXPECT_FALSE(LoadSourceFile("/nonexistent/quillpath/script.txt", text));
    EXPECT_FALSE(LoadSourceFile(std::filesystem::temp_directory_path().string(), text));
}

TEST(StripLineComments, TableOfCases) {
    constexpr ETextEncoding kUtf8 = ETextEncoding::Utf8;
    const struct {
        std::string in;
        std::string out;
        ETextEncoding encoding = ETextEncoding::Cp932;
    } cases[] = {
        {"a = 1; // note\nb = 2;", "a = 1; \nb = 2;"},
        {"print(\"a//b\"); // c\n", "print(\"a//b\"); \n"},
        {"x; // last line", "x; "},
        {"x; // say \"hi\n\"y\n", "x; \n\"y\n"},  // a quote inside a comment means nothing
        {"x = 1;\ny = 2;\n", "x = 1;\ny = 2;\n"},
        {"// a\n// b\n", "\n\n"},
        {"// only", ""},
        {"a // one\r\nb // two\r\n", "a \nb \n"},  // the carriage return goes with the comment
        {"a = \"open; // kept\nb = 1; // kept too\n", "a = \"open; // kept\nb = 1; // kept too\n"},
        {"a = \"x\" // c1\n\"q\" // c2\nz", "a = \"x\" \n\"q\" \nz"},
        {"a///b\nc", "a\nc"},
        {"\x81//x\n", "\x81//x\n"},  // the first "/" is the second byte of a pair
        {"", ""},
        // UTF-8 carries no byte along: the comment ends at its line feed even
        // when its last character ends in a byte the code page takes as a lead.
        {"\x81//x\n", "\x81\n", kUtf8},
        {"x = 1; // グ\nx = 2;", "x = 1; ", ETextEncoding::Cp932},
        {"x = 1; // グ\nx = 2;", "x = 1; \nx = 2;", kUtf8},
        {"s = \"グ\"; // c\n", "s = \"グ\"; // c\n"},  // the closing quote is carried along
        {"s = \"グ\"; // c\n", "s = \"グ\"; \n", kUtf8},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        StripLineComments(text, c.encoding);
        EXPECT_EQ(text, c.out) << "input: " << c.in;
    }
}

}  // namespace
