// Tests of the expression tokenizer, postfix conversion, operand typing and
// the evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "expr/evaluate.h"
#include "expr/operand.h"
#include "expr/tokens.h"
#include "script/codepage.h"
#include "script/messages.h"
#include "test_support.h"

namespace {

using Tokens = std::vector<std::string>;

// The tokens are copied into a vector of strings so that whole lists compare with EXPECT_EQ and
// print on failure.
Tokens AsStrings(const CTokenList& list) { return Tokens(list.begin(), list.end()); }

// Tokens are joined with single spaces to match the postfix strings of the table below. An empty
// list gives "".
std::string Joined(const CTokenList& list) {
    std::string s;
    for (std::string_view t : list) {
        if (!s.empty()) s += ' ';
        s += t;
    }
    return s;
}

TEST(CharClassTable, ClassesOfAllByteValues) {
    // Every byte value is checked. '(' is 5, '*' and '/' are 3, '+' and '-' are 2, the comparison
    // and logic characters are 1, and ')' and 255 are 0. Every other byte, letters and quotes
    // included, is 4.
    for (int b = 0; b < 256; ++b) {
        int32_t expected = 4;
        switch (b) {
            case '(': expected = 5; break;
            case '*': case '/': expected = 3; break;
            case '+': case '-': expected = 2; break;
            case '=': case '<': case '>': case '!': case '~': case '&': case '|': expected = 1; break;
            case ')': case 255: expected = 0; break;
        }
        EXPECT_EQ(CharClassTable[b], expected) << "byte " << b;
    }
}

// Cases are read in the code page unless they name UTF-8. There, a lead byte carries the next byte
// into the token, so "\x81|" stays one token, while UTF-8 splits it. Inside a name or a quoted
// text, blanks and operator characters stay part of the token.
TEST(TokenizeExpression, TableOfCases) {
    constexpr ETextEncoding kUtf8 = ETextEncoding::Utf8;
    const struct {
        std::string_view expression;
        Tokens tokens;
        ETextEncoding encoding = ETextEncoding::Cp932;
    } cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"a<=b", {"a", "<=", "b"}},
        {"a< =b", {"a", "<", "=b"}},
        {"a>=b==c", {"a", ">=", "b", "==", "c"}},
        {"a<>b", {"a", "<", ">", "b"}},
        {"x = 3", {"x = 3"}},
        {"a != b", {"a", "!", "= b"}},
        {"\"1+2\"", {"\"1+2\""}},
        {"a + \"b-c", {"a", "+", "\"b-c"}},
        {"x\"a\"-1", {"x\"a\"", "-", "1"}},
        {" a  b + c ", {"a  b", "+", "c"}},
        {"1e-3", {"1e", "-", "3"}},
        {"2 * -3", {"2", "*", "-", "3"}},
        {"((a))", {"(", "(", "a", ")", ")"}},
        {"a|b&c!d~e", {"a", "|", "b", "&", "c", "!", "d", "~", "e"}},
        {"\x82\xA0x|y", {"\x82\xA0x", "|", "y"}},
        {"\x81|", {"\x81|"}},  // a second byte that equals "|" is no operator
        // UTF-8 steps byte by byte: no operator is carried along, and the
        // bytes of a character are name text.
        {"\x81|", {"\x81", "|"}, kUtf8},
        {"長さ|x", {"長さ|x"}},  // the last byte of さ (0x95) carries the "|" in the code page
        {"長さ|x", {"長さ", "|", "x"}, kUtf8},
        {"(長さ+1)*幅", {"(", "長さ", "+", "1", ")", "*", "幅"}, kUtf8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsStrings(TokenizeExpression({c.expression, c.encoding})), c.tokens) << c.expression;
}

// Comparisons, & and | all share one level and apply left to right, so "a < b & c > d" becomes "a
// b < c & d >". An unmatched "(" is left at the end, and a stray ")" is dropped.
TEST(ToPostfix, TableOfCases) {
    const struct {
        std::string_view infix;
        std::string_view postfix;
    } cases[] = {
        {"", ""},
        {"a + b * c", "a b c * +"},
        {"(a + b) * c", "a b + c *"},
        {"a - b - c", "a b - c -"},
        {"a / b * c", "a b / c *"},
        {"a < b & c > d", "a b < c & d >"},
        {"a | b & c", "a b | c &"},
        {"-5", "5 -"},
        {"2 * -3", "2 * 3 -"},
        {"a + b) * c", "a b + c *"},
        {"(a + b", "a b + ("},
        {"((a))", "a"},
        {"a * (b + (c - d))", "a b c d - + *"},
        {"a (b)", "b a"},
        {"a <= b == c", "a b <= c =="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Joined(ToPostfix({c.infix, ETextEncoding::Cp932})), c.postfix) << c.infix;
}

// A token is an operand when its first byte is a digit or has class 4 in the table, so "\xFEx"
// counts as one and "\xFF" does not. Empty text is never an operand.
TEST(IsOperandToken, DigitsAndOperandClassOnly) {
    const struct {
        std::string_view token;
        bool operand;
    } cases[] = {
        {"", false},   {"7", true},      {"a", true},     {"_x", true},      {".5", true},
        {"\"s", true}, {"\x81\x40", true}, {"(", false},  {")", false},      {"=b", false},
        {"+", false},  {"\xFF", false},   {"\xFEx", true}, {"\x01", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsOperandToken(c.token), c.operand) << c.token;
}

// 'd' and 'D' mark an exponent as 'e' does, so "2d3" is 2000. An exponent marker without digits is
// ignored, as in "1e+", which gives 1. Hex, inf and nan texts are read only up to their leading
// decimal digits.
TEST(ParseNumberText, LongestLeadingDecimalNumber) {
    const struct {
        std::string_view text;
        double value;
    } cases[] = {
        {"0", 0.0},        {"007", 7.0},       {"12abc", 12.0},    {"1.5", 1.5},      {"1.", 1.0},
        {"1.2.3", 1.2},    {"0.1", 0.1},       {"1e5", 1e5},       {"2d3", 2000.0},   {"2D3", 2000.0},
        {"2E3", 2000.0},   {"3e+2", 300.0},    {"3e-2", 0.03},     {"1.5e2x", 150.0}, {"1e", 1.0},
        {"1ex", 1.0},      {"1d", 1.0},        {"1e+", 1.0},       {"0x1A", 0.0},     {"9inf", 9.0},
        {"1nan", 1.0},     {"2147483648", 2147483648.0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseNumberText(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(ParseNumberText("1e400")));
    EXPECT_EQ(ParseNumberText("1e-400"), 0.0);
}

// Globals i = 7, r = 2.5, h = 0.5, big = 2147483647, g = 1.25 (also a local
// integer of the running frame), and the frame's local integer l = 4.
class Expressions : public testing::Test {
protected:
    // The ".5" local shows that a text starting with "." is looked up as a name. "g" is defined in
    // both tables, so the tests can show the global winning.
    void SetUp() override {
        CVarTable& globals = m_run.Globals();
        globals.SetInt("i", 7);
        globals.SetReal("r", 2.5);
        globals.SetReal("h", 0.5);
        globals.SetInt("big", 2147483647);
        globals.SetReal("g", 1.25);
        CVarTable& locals = m_run.PushFrame(0, 0).m_locals;
        locals.SetInt("g", 100);
        locals.SetInt("l", 4);
        locals.SetInt(".5", 3);
    }

    // Holds the globals and the frame stack that SetUp fills and every test evaluates against.
    CEvaluator m_run;
};

// Kind 1 is integer, 2 is real and 0 is none. The kind follows the first operand, as "i + r"
// against "r + i" shows, yet "1 + 2.5" and "1 + \"a.b\"" come out real.
TEST_F(Expressions, KindIsDecidedByTheFirstOperand) {
    const struct {
        std::string_view expression;
        int32_t kind;
    } cases[] = {
        {"", 1},          {"+ - (", 1},       {"1 + 2", 1},         {"1 + 2.5", 2},   {"1 + \"a.b\"", 2},
        {"-1.5", 2},      {"-2", 1},          {"1e5", 1},           {"(i)", 1},       {"-r", 2},
        {"i + r", 1},     {"r + i", 2},       {"1 + r", 1},         {"l", 1},         {"g", 2},
        {"unknown", 0},   {"\"text\"", 0},    {".5x", 0},           {".5", 1},        {"x = 1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpressionKind(m_run, c.expression), c.kind) << c.expression;
}

TEST_F(Expressions, OperandValuesComeFromGlobalsThenLocals) {
    EXPECT_EQ(RealValueOf(m_run, "i"), 7.0);
    EXPECT_EQ(RealValueOf(m_run, "r"), 2.5);
    EXPECT_EQ(RealValueOf(m_run, "g"), 1.25);  // the global wins over the local
    EXPECT_EQ(RealValueOf(m_run, "l"), 4.0);
    EXPECT_EQ(RealValueOf(m_run, "nothing"), 0.0);
    EXPECT_EQ(RealValueOf(m_run, ".5"), 3.0);  // not a number text: a name
    EXPECT_EQ(RealValueOf(m_run, "12abc"), 12.0);

    // IntValueOf truncates toward zero, so -2.9 gives -2. 1e12 is out of the 32-bit range and
    // gives INT32_MIN.
    m_run.Globals().SetReal("neg", -2.9);
    m_run.Globals().SetReal("huge", 1e12);
    const struct {
        std::string_view name;
        int32_t value;
    } ints[] = {{"i", 7}, {"r", 2}, {"neg", -2}, {"huge", INT32_MIN}, {"g", 1}, {"l", 4}, {"nothing", 0}};
    for (const auto& c : ints) EXPECT_EQ(IntValueOf(m_run, c.name), c.value) << c.name;
}

// Integer mode wraps on overflow, as 2147483647 + 1 gives -2147483648. "!" tests not-equal. "~" is
// an exclusive or of the integer parts, as in 5 ~ 3 = 6 and 1.5 ~ 2.9 = 1 ~ 2 = 3. "|" and "&"
// give 0 or 1.
TEST_F(Expressions, ValuesInIntegerAndRealMode) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::string_view expression;
        double value;
    } cases[] = {
        {"", 0.0},
        {"   ", 0.0},
        {"-5", -5.0},
        {"+5", 5.0},
        {"(-5)", -5.0},
        {"2 * -3", -3.0},
        {"10 - -3", -13.0},
        {"1 + 2 * 3", 7.0},
        {"(1 + 2) * 3", 9.0},
        {"1 + 2) * 3", 9.0},
        {"10 - 2 - 3", 5.0},
        {"2 * 3 / 4", 1.0},
        {"7 / 2", 3.0},
        {"7.0 / 2", 3.5},
        {"-7 / 2", -3.0},
        {"2147483647 + 1", -2147483648.0},
        {"big * 2", -2.0},
        {"0 - 2147483647 - 1 - 1", 2147483647.0},
        {"(0 - 2147483647 - 1) / (0 - 1)", -2147483648.0},
        {"3000000000 + 0", -2147483648.0},
        {"3 ! 4", 1.0},
        {"3 ! 3", 0.0},
        {"5 ~ 3", 6.0},
        {"2 | 0", 1.0},
        {"0 | 0", 0.0},
        {"2 & 0", 0.0},
        {"2 & 3", 1.0},
        {"1 < 2", 1.0},
        {"2 < 1", 0.0},
        {"2 <= 2", 1.0},
        {"3 >= 4", 0.0},
        {"3 == 3", 1.0},
        {"3 > 2", 1.0},
        {"5 > 3 & 2 == 1", 1.0},  // ((5 > 3) & 2) == 1: one level, left to right
        {"i + r", 9.0},           // integer mode: r truncated when "+" takes it
        {"r + i", 9.5},
        {"1 + r", 3.0},
        {"r", 2.5},
        {"(i) r", 2.5},  // integer mode, but a value no operator took stays as it is
        {"0 | h", 0.0},
        {"h | 0", 1.0},
        {"h < 0.7", 1.0},
        {"1 < h + 0.7", 1.0},
        {"1.5 ~ 2.9", 3.0},
        {"0.5 ! 0.25", 1.0},
        {"x = 1", 0.0},
        {"\"text\"", 0.0},
        {"12abc", 12.0},
        {"1e5", 100000.0},
        {"l * 2", 8.0},
        {"g", 1.25},
        // A NaN compares false, differs from everything and counts as not 0.
        {"(1.0e400 - 1.0e400) == (1.0e400 - 1.0e400)", 0.0},
        {"(1.0e400 - 1.0e400) ! (1.0e400 - 1.0e400)", 1.0},
        {"(1.0e400 - 1.0e400) < 1", 0.0},
        {"(1.0e400 - 1.0e400) | 0.0", 1.0},
        {"(1.0e400 - 1.0e400) & 1.0", 1.0},
        {"(1.0e400 - 1.0e400) ~ 0.0", -2147483648.0},
        {"1.0e400 - 1.0e400", nan},
        {"1e400 - 1e400", 0.0},  // integer mode: both truncate to the same value
    };
    for (const auto& c : cases) {
        // The expected values are compared exactly. The one NaN case is checked with isnan,
        // because NaN never equals itself.
        const double v = m_run.Evaluate(c.expression).value;
        if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(v)) << c.expression;
        else EXPECT_EQ(v, c.value) << c.expression;
    }
}

TEST_F(Expressions, FaultsReportTheFramePosition) {
    m_run.SetText(CPreparedText("a\nb\nc"));
    m_run.Top().m_pos = 4;
    const struct {
        std::string_view expression;
        std::string_view message;
    } cases[] = {
        {"(1 + 2", "計算式が間違っています"},
        {"4 (5 + 6", "計算式が間違っています"},
        {"(", "一項演算子は未対応です"},
        {"-", "一項演算子は未対応です"},
        {"1 + +", "一項演算子は未対応です"},
        {"a != b", "一項演算子は未対応です"},
        {"7 / 0", "0 除算が行われました"},
        {"7 / (1 - 1)", "0 除算が行われました"},
        {"i / 0.5", "0 除算が行われました"},
        {"r / 0", "0 除算が行われました"},
        {"1.5 / ((0.0 - 1) * 0.0)", "0 除算が行われました"},  // -0.0 is zero too
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qptest::FatalTextOf([&] { m_run.Evaluate(c.expression); }), qptest::Report(c.message, 3))
            << c.expression;
        // Every fault but the division by zero is known without evaluating.
        const std::string foreseen = Cp932ToUtf8(ExpressionFault({c.expression, ETextEncoding::Cp932}));
        EXPECT_EQ(foreseen, c.message == "0 除算が行われました" ? "" : c.message) << c.expression;
    }
    EXPECT_EQ(ExpressionFault({"2 * -3", ETextEncoding::Cp932}), "");
    // Without a text or a frame the report is on line 1.
    CEvaluator fresh;
    EXPECT_EQ(qptest::FatalTextOf([&] { fresh.Evaluate("1 / 0"); }), qptest::Report("0 除算が行われました", 1));
}

TEST_F(Expressions, RealModeDividesBySmallValues) {
    // In real mode a divisor of 0.5 is not zero. "1 / 0.5 + 0.0" is real because its text holds a
    // "."; otherwise 0.5 would truncate to 0.
    EXPECT_EQ(m_run.Evaluate("r / 0.5").value, 5.0);
    EXPECT_EQ(m_run.Evaluate("1 / 0.5 + 0.0").value, 2.0);  // real: the text holds a "."
}

// The kind comes back with the value, as the first operand decides it.
TEST_F(Expressions, EvaluateReturnsTheKindWithTheValue) {
    const struct {
        std::string_view expression;
        int32_t kind;
        double value;
    } cases[] = {
        {"7 / 2", kKindInt, 3.0}, {"r + i", kKindReal, 9.5}, {"i + r", kKindInt, 9.0},
        {"nothing + 1.5", kKindNone, 1.5}, {"", kKindInt, 0.0},
    };
    for (const auto& c : cases) {
        const CValue v = m_run.Evaluate(c.expression);
        EXPECT_EQ(v.kind, c.kind) << c.expression;
        EXPECT_EQ(v.value, c.value) << c.expression;
    }
}

}  // namespace
