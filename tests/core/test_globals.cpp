// Tests of the top-level declarations pass and the built-in global names.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "model/globals.h"
#include "model/varstore.h"
#include "test_support.h"

namespace {

class Declarations : public testing::Test {
protected:
    void SetUp() override { g_globals.Clear(); }
    void TearDown() override { g_globals.Clear(); }

    // The report of declaring the globals of `text`, or "" when it succeeds.
    std::string Declare(std::string_view text) {
        g_globals.Clear();
        return qptest::FatalTextOf([&] { DeclareGlobals(CPreparedText(std::string(text)), m_engine); });
    }

    CScriptEngine m_engine;
};

// An expected global: an integer or a real value.
using Value = std::variant<int32_t, double>;

void ExpectGlobal(std::string_view name, Value expected, std::string_view context) {
    if (std::holds_alternative<int32_t>(expected)) {
        EXPECT_EQ(g_globals.KindOf(name), kKindInt) << context << ": " << name;
        EXPECT_EQ(g_globals.GetInt(name), std::get<int32_t>(expected)) << context << ": " << name;
    } else {
        EXPECT_EQ(g_globals.KindOf(name), kKindReal) << context << ": " << name;
        EXPECT_EQ(g_globals.GetReal(name), std::get<double>(expected)) << context << ": " << name;
    }
}

TEST_F(Declarations, KindAndValueOfEachDeclaration) {
    const struct {
        std::string_view text;
        std::string_view name;
        Value value;
    } cases[] = {
        {"a = 1;", "a", 1},
        {"a = 1.5;", "a", 1.5},
        {"a = 1 + 2.5;", "a", 3.5},
        {"a = 7 / 2;", "a", 3},
        {"a = 2; b = a * 3;", "b", 6},
        {"a = 2.0; b = a;", "b", 2.0},
        {"a = 2.5; b = a + 1;", "b", 3.5},
        {"b = later + 1; later = 1;", "b", 1.0},  // not declared yet: real, reads 0
        {"b = sys_angle + 3;", "b", 3.0},          // the built-in names come later
        {"e = ;", "e", 0},
        {"s = \"a;b\" + 1; t = 2;", "s", 1.0},  // a ";" inside quotes does not end it
        {"s = \"a;b\" + 1; t = 2;", "t", 2},
        {"\"n=1;", "\"n", 1},                    // an "=" inside quotes does end the name
        {"a = 1.5; a = 2;", "a", 2},             // the later declaration replaces the earlier
        {"{ } a = 4; }", "a", 4},                // stray braces are skipped
        {"@main(){ x = 5; }\na = 1;", "a", 1},
        {"\t a \t=\r\n 1 ;\r\n", "a", 1},
        {"junk @f(){ y = 2; }", "junk @f(){ y", 2},  // text up to any later "=" is a name
        {"big = 2147483647 + 1;", "big", INT32_MIN},
        {"x = 1e3;", "x", 1000},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Declare(c.text), "") << c.text;
        ExpectGlobal(c.name, c.value, c.text);
    }
}

TEST_F(Declarations, BuiltinNamesComeLastAndWin) {
    ASSERT_EQ(Declare("sys_pendown_flg = 1; sys_step_size = 5; sys_angle = 7; retValue = 2.5; mine = 3;"), "");
    ExpectGlobal("retValue", 0, "builtin");
    ExpectGlobal("JOYERR_NOERROR", 0, "builtin");
    ExpectGlobal("MMSYSERR_NODRIVER", 6, "builtin");
    ExpectGlobal("MMSYSERR_INVALPARAM", 11, "builtin");
    ExpectGlobal("JOYERR_UNPLUGGED", 167, "builtin");
    ExpectGlobal("sys_pendown_flg", 0, "builtin");
    ExpectGlobal("sys_step_size", 0.0, "builtin");
    ExpectGlobal("sys_angle", 0.0, "builtin");
    ExpectGlobal("mine", 3, "declared");
    EXPECT_EQ(g_globals.Size(), 9u);
    const CTurtleSnapshot::Values v = g_turtleSnapshot.Read();
    EXPECT_EQ(v.penDown, 0.0);
    EXPECT_EQ(v.stepSize, 0.0);
    EXPECT_EQ(v.angle, 0.0);
}

TEST_F(Declarations, OnlyFunctionsGiveOnlyTheBuiltinNames) {
    ASSERT_EQ(Declare("@main(){ a = 1; }\n@f(arg x){ if(1){ b = 2; } }\n"), "");
    EXPECT_EQ(g_globals.Size(), 8u);
    EXPECT_EQ(g_globals.KindOf("a"), kKindNone);
    EXPECT_EQ(m_engine.m_locals.Size(), 0u);
    // The engine is left as it was found: no text, position 0.
    EXPECT_TRUE(m_engine.m_text.Empty());
    EXPECT_EQ(m_engine.m_pos, 0);
}

TEST_F(Declarations, ErrorsAndTheirLines) {
    const struct {
        std::string_view text;
        std::string report;
    } cases[] = {
        {"\n@f() x", qptest::Report("文法が間違っています", 2)},
        {"a = 1;\n@f(){ { }", qptest::Report("文法が間違っています", 2)},
        {"a = 1;\nfoo", qptest::Report("文法が間違っています", 2)},
        {"a = 1", qptest::Report("セミコロン ; がありません", 1)},
        {"a\n=\n1", qptest::Report("セミコロン ; がありません", 2)},
        {"a = \"1;", qptest::Report("セミコロン ; がありません", 1)},
        // Errors inside the expression are reported on the line of the "=".
        {"a = 1;\n\nb = 1 / 0;", qptest::Report("0 除算が行われました", 3)},
        {"\nb\n= (1 +\n2;", qptest::Report("計算式が間違っています", 3)},
        {"a = 1;\nb = -;", qptest::Report("一項演算子は未対応です", 2)},
    };
    for (const auto& c : cases) EXPECT_EQ(Declare(c.text), c.report) << c.text;
}

}  // namespace
