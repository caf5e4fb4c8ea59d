// Tests of the top-level declarations pass and the built-in global names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "expr/declarations.h"
#include "expr/evaluate.h"
#include "test_support.h"

namespace {

// An expected global: an integer or a real value.
using Value = std::variant<int32_t, double>;

class Declarations : public testing::Test {
protected:
    // The report of declaring the globals of `text` in a fresh run, or ""
    // when it succeeds.
    std::string Declare(std::string_view text) {
        m_run = std::make_unique<CEvaluator>();
        m_run->SetText(CPreparedText(std::string(text)));
        return qptest::FatalTextOf([&] { DeclareGlobals(*m_run); });
    }

    void ExpectGlobal(std::string_view name, Value expected, std::string_view context) const {
        const CVarTable& globals = m_run->Globals();
        if (std::holds_alternative<int32_t>(expected)) {
            EXPECT_EQ(globals.KindOf(name), kKindInt) << context << ": " << name;
            EXPECT_EQ(globals.GetInt(name), std::get<int32_t>(expected)) << context << ": " << name;
        } else {
            EXPECT_EQ(globals.KindOf(name), kKindReal) << context << ": " << name;
            EXPECT_EQ(globals.GetReal(name), std::get<double>(expected)) << context << ": " << name;
        }
    }

    std::unique_ptr<CEvaluator> m_run;
};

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
    EXPECT_EQ(m_run->Globals().Size(), 9u);
    const CTurtleSnapshot::Values v = m_run->Turtle().Read();
    EXPECT_EQ(v.penDown, 0.0);
    EXPECT_EQ(v.stepSize, 0.0);
    EXPECT_EQ(v.angle, 0.0);
}

TEST_F(Declarations, OnlyFunctionsGiveOnlyTheBuiltinNames) {
    ASSERT_EQ(Declare("@main(){ a = 1; }\n@f(arg x){ if(1){ b = 2; } }\n"), "");
    EXPECT_EQ(m_run->Globals().Size(), 8u);
    EXPECT_EQ(m_run->Globals().KindOf("a"), kKindNone);
    // The pass's own frame is gone with it: main's will be the first.
    EXPECT_FALSE(m_run->HasFrame());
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
