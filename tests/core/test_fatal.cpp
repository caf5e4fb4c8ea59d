// Tests of line numbers, the fatal report and the message texts.
#include <gtest/gtest.h>

#include <string>

#include "script/codepage.h"
#include "script/fatal.h"
#include "script/messages.h"
#include "test_support.h"

namespace {

TEST(LineNumberAt, CountsLineFeedsBeforeTheOffset) {
    const std::string_view text = "ab\ncd\n\nef";  // line feeds at 2, 5 and 6
    const struct {
        int32_t offset;
        int32_t line;
    } cases[] = {
        {0, 1}, {2, 1},  // the line feed belongs to the line it ends
        {3, 2}, {5, 2}, {6, 3}, {7, 4}, {9, 4},
        {10, 4}, {1000, 4},  // beyond the end: all line feeds
        {-1, 4}, {INT32_MIN, 4},  // negative offsets compare unsigned
    };
    const CLineIndex index(text);  // the same answers from the index
    for (const auto& c : cases) {
        EXPECT_EQ(LineNumberAt(text, c.offset), c.line) << "offset " << c.offset;
        EXPECT_EQ(index.LineAt(c.offset), c.line) << "offset " << c.offset;
    }
    EXPECT_EQ(CLineIndex("").LineAt(5), 1);
    EXPECT_EQ(LineNumberAt("", 0), 1);
    EXPECT_EQ(LineNumberAt("", 5), 1);
    EXPECT_EQ(LineNumberAt("", -1), 1);
}

TEST(LineNumberAt, CarriageReturnsPlayNoPart) {
    const std::string_view lf = "a\nbb\nccc";
    const std::string_view crlf = "a\r\nbb\r\nccc";
    EXPECT_EQ(LineNumberAt(lf, 6), 3);
    EXPECT_EQ(LineNumberAt(crlf, 8), 3);
    EXPECT_EQ(LineNumberAt(crlf, 2), 1);  // the CR before a line feed is still on line 1
}

TEST(ScriptFatal, ShowsMessageSuffixAndLineNumber) {
    std::string text(45, 'x');
    text[10] = '\n';
    text[25] = '\n';
    EXPECT_EQ(FormatFatalText(kMsgNoSemicolon, text, 40), "セミコロン ; がありません:  行数=3");

    std::string twelveLines(11, '\n');
    EXPECT_EQ(qptest::FatalTextOf([&] { ScriptFatal(kMsgSyntax, twelveLines, 11); }),
              "構文が間違っています:  行数=12");
}

TEST(ScriptFatal, ThrowsMessageAndLine) {
    try {
        ScriptFatal(kMsgDivZero, "a\nb", 2);
        ADD_FAILURE() << "nothing thrown";
    } catch (const CScriptError& e) {
        EXPECT_EQ(e.message, "0 除算が行われました");  // made UTF-8 as it is thrown
        EXPECT_EQ(e.line, 2);
    }
    // A report without a line is the message alone.
    const CScriptError noLine{"ソースファイルが読み込めません", 0};
    EXPECT_EQ(noLine.Text(), "ソースファイルが読み込めません");
}

TEST(Cp932ToUtf8, ConvertsLenientlyToUtf8) {
    EXPECT_EQ(Cp932ToUtf8("abc"), "abc");
    EXPECT_EQ(Cp932ToUtf8("\x82\xA0\xB1"), "あｱ");       // a double-byte and a half-width character
    EXPECT_EQ(Cp932ToUtf8("a\x81"), "a\xEF\xBF\xBD");    // a lead byte at the end
    EXPECT_EQ(Cp932ToUtf8("\xA0z"), "\xEF\xBF\xBDz");   // a byte that maps to nothing
    EXPECT_EQ(Cp932ToUtf8(""), "");
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += "\x82\xA0";
    std::string expected;
    for (int i = 0; i < 200; ++i) expected += "あ";
    EXPECT_EQ(Cp932ToUtf8(longText), expected);  // longer than one conversion buffer
}

TEST(Messages, EveryTextIsExact) {
    const struct {
        std::string_view cp932;
        const char* utf8;
    } cases[] = {
        {kMsgSourceUnreadable, "ソースファイルが読み込めません"},
        {kMsgParamTypeOpen, "引数の型が間違っています「"},
        {kMsgCloseBracket, "」"},
        {kMsgNoCloseParenHeader, ") が見つかりません"},
        {kMsgFuncBraces, "関数の { } の数が間違っています"},
        {kMsgGrammar, "文法が間違っています"},
        {kMsgGrammarOpen, "文法が間違っています「"},
        {kMsgNoSemicolon, "セミコロン ; がありません"},
        {kMsgUnary, "一項演算子は未対応です"},
        {kMsgDivZero, "0 除算が行われました"},
        {kMsgBadExpression, "計算式が間違っています"},
        {kMsgNoBracePair, "{} のペアが見つかりません「"},
        {kMsgSyntax, "構文が間違っています"},
        {kMsgNoCloseParen, "括弧 ) がありません"},
        {kMsgIfSyntax, "IF のパラメーター構文が間違っています"},
        {kMsgForArgs, "for 文の引数の指定が間違っています"},
        {kMsgForFirstEq, "for 文の第 1 引数にはイコールが必要です"},
        {kMsgForThirdEq, "for 文の第 3 引数にはイコールが必要です"},
        {kMsgWhileArg, "while の引数が必要です"},
        {kMsgNoLoop, "終了できるループがありません"},
        {kMsgJoyArgs, "joyGetPos の引数が必要です"},
        {kMsgCallTooDeep, "関数の呼び出しが深すぎます"},
        {kMsgLineSuffix, ":  行数="},
    };
    for (const auto& c : cases) EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
}

}  // namespace
