// Tests of the two script encodings: how one is chosen, how each is scanned,
// and that everything the program writes comes out as UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "script/codepage.h"
#include "script/encoding.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

constexpr EEncodingChoice kAuto = EEncodingChoice::Auto;
constexpr EEncodingChoice kForceCp932 = EEncodingChoice::Cp932;
constexpr EEncodingChoice kForceUtf8 = EEncodingChoice::Utf8;
constexpr ETextEncoding kCp932 = ETextEncoding::Cp932;
constexpr ETextEncoding kUtf8 = ETextEncoding::Utf8;

TEST(ChooseEncoding, TableOfCases) {
    const struct {
        const char* name;
        std::string bytes;
        EEncodingChoice choice;
        ETextEncoding chosen;
    } cases[] = {
        {"empty file", "", kAuto, kCp932},
        {"plain ASCII stays in the code page", "@main(){ print(1); }", kAuto, kCp932},
        {"valid UTF-8 with Japanese", "長さ = 5;", kAuto, kUtf8},
        {"a four-byte character", "x = 1; // \xF0\x9F\x90\xA2", kAuto, kUtf8},
        {"code-page bytes that are not UTF-8", "\x92\xB7\x82\xB3 = 5;", kAuto, kCp932},
        {"byte-order mark before ASCII", "\xEF\xBB\xBFx = 1;", kAuto, kUtf8},
        {"byte-order mark before bytes that are not UTF-8", "\xEF\xBB\xBF\x82\xA0", kAuto, kUtf8},
        {"overlong form", "a\xC0\x80", kAuto, kCp932},
        {"surrogate", "a\xED\xA0\x80", kAuto, kCp932},
        {"beyond U+10FFFF", "a\xF4\x90\x80\x80", kAuto, kCp932},
        {"sequence cut short by the end", "a\xE3\x81", kAuto, kCp932},
        {"forced code page on UTF-8", "長さ = 5;", kForceCp932, kCp932},
        {"forced code page on a byte-order mark", "\xEF\xBB\xBFx", kForceCp932, kCp932},
        {"forced UTF-8 on ASCII", "x = 1;", kForceUtf8, kUtf8},
        {"forced UTF-8 on code-page bytes", "\x92\xB7\x82\xB3", kForceUtf8, kUtf8},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseEncoding(c.bytes, c.choice), c.chosen) << c.name;
}

TEST(ScriptTextToUtf8, ConvertsCodePageAndRepairsUtf8) {
    EXPECT_EQ(ScriptTextToUtf8("\x82\xB1\x82\xF1 ok", kCp932), "こん ok");
    EXPECT_EQ(ScriptTextToUtf8("こん ok", kUtf8), "こん ok");
    // Every byte outside a well-formed sequence becomes U+FFFD.
    EXPECT_EQ(ScriptTextToUtf8("a\xFF" "b", kUtf8), "a\uFFFDb");
    EXPECT_EQ(ScriptTextToUtf8("\xE3\x81", kUtf8), "\uFFFD\uFFFD");
    EXPECT_EQ(ScriptTextToUtf8("\xC0\x80", kUtf8), "\uFFFD\uFFFD");
}

class EncodedScripts : public testing::Test {};

// The same kind of script in both encodings, and forced each way: output and
// error report, both in UTF-8.
TEST_F(EncodedScripts, TableOfCases) {
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        std::string script;
        EEncodingChoice choice;
        std::string out;
        std::string error;
    } cases[] = {
        // UTF-8 scripts run as their text reads.
        {"UTF-8 message", "@main(){ message(こんにちは); }", kAuto, "こんにちは\n", ""},
        {"UTF-8 variable name", "@main(){ 長さ = 5; print(長さ); }", kAuto, "5\n", ""},
        {"UTF-8 names in an expression", "幅 = 3;\n@main(){ 長さ = 5; print((長さ+1)*幅); }", kAuto, "18\n", ""},
        {"UTF-8 comment ending in グ", "@main(){\n x = 1; // グ\n x = 2;\n print(x);\n}", kAuto, "2\n", ""},
        {"UTF-8 function name", "@描く(arg 長さ){ print(長さ); }\n@main(){ 描く(7); }", kAuto, "7\n", ""},
        {"UTF-8 literal ending in グ", "@main(){ s = \"グ\"; print(1); }", kAuto, "1\n", ""},
        {"UTF-8 unknown function quoted", "@main(){\n 関数();\n}", kAuto, "",
         "文法が間違っています「関数」:  行数=2"},
        {"UTF-8 parameter list quoted", "@f(長さ){}\n@main(){}", kAuto, "", "引数の型が間違っています「長さ」:  行数=1"},
        // The byte-order mark is no part of the script and takes no line.
        {"byte-order mark, error on line 3", bom + "@main() {\n  x = 1;\n  y = 1 / 0;\n}\n", kAuto, "",
         "0 除算が行われました:  行数=3"},
        {"byte-order mark before an ASCII script", bom + "@main(){ message(ok); }", kAuto, "ok\n", ""},
        {"valid UTF-8 up to the NUL, garbage after it", "@main(){ message(é); }\0\xFF"s, kAuto, "é\n", ""},
        // Code-page scripts: the text they write comes out converted.
        {"code-page message", "@main(){ message(\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD); }", kAuto,
         "こんにちは\n", ""},
        {"code-page message joined from pieces", "@main(){ message(\x82\xB1, \x82\xF1); }", kAuto, "こん\n", ""},
        {"code-page byte that maps to nothing", "@main(){ message(a\xA0" "b); }", kAuto, "a\uFFFDb\n", ""},
        {"code-page unknown function quoted", "@main(){\n \x8A\xD6\x90\x94();\n}", kAuto, "",
         "文法が間違っています「関数」:  行数=2"},
        {"code-page parameter list quoted", "@f(\x92\xB7\x82\xB3){}\n@main(){}", kAuto, "",
         "引数の型が間違っています「長さ」:  行数=1"},
        {"code-page stepping kept: a lead byte ends a comment", "@main(){\n x = 1; // \x81\n x = 2;\n print(x);\n}",
         kAuto, "1\n", ""},
        // Forcing the code page on UTF-8 gives the code page's reading.
        {"forced code page: comment ending in グ swallows the next line",
         "@main(){\n x = 1; // グ\n x = 2;\n print(x);\n}", kForceCp932, "1\n", ""},
        {"forced code page: message of UTF-8 text", "@main(){ message(こんにちは); }", kForceCp932, "",
         "括弧 ) がありません:  行数=1"},
        {"forced code page: UTF-8 name read as code page", "@main(){\n 関数();\n}", kForceCp932, "",
         "文法が間違っています「髢｢謨ｰ」:  行数=2"},
        {"forced code page: byte-order mark stays in the text", bom + "@main(){ print(1); }", kForceCp932, "",
         "文法が間違っています:  行数=1"},
        // Forcing UTF-8 on code-page bytes: stepped byte by byte, written as
        // UTF-8 with U+FFFD for what is not.
        {"forced UTF-8: a lead byte no longer ends the comment",
         "@main(){\n x = 1; // \x81\n x = 2;\n print(x);\n}", kForceUtf8, "2\n", ""},
        {"forced UTF-8: code-page message", "@main(){ message(\x82\xB1!); }", kForceUtf8, "\uFFFD\uFFFD!\n", ""},
    };
    for (const auto& c : cases) {
        const qptest::CRunResult r = qptest::RunScript(c.script, "", c.choice);
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
    }
}

}  // namespace
