// Tests of the statement decoder: what a statement is and where the run goes
// on, found from the text alone.
#include <gtest/gtest.h>

#include <string>

#include "exec/decode.h"
#include "script/codepage.h"

namespace {

// kind, then the two views that matter for it, then the offset just past it.
std::string Describe(std::string_view text, int32_t pos) {
    CStatementShape shape;
    CDecodeFault fault;
    if (!DecodeStatement({text, ETextEncoding::Cp932}, pos, shape, fault))
        return "fault " + Cp932ToUtf8(fault.message) + " at " + std::to_string(fault.offset);
    switch (shape.kind) {
        case EStatementKind::Assignment:
            return "assign [" + std::string(shape.target) + "] [" + std::string(shape.expression) + "] next " +
                   std::to_string(shape.next);
        case EStatementKind::Builtin:
            return "builtin " + std::string(KeywordOf(shape.builtin)) + " [" + std::string(shape.argText) +
                   "] next " + std::to_string(shape.next);
        case EStatementKind::Call:
            return "call [" + std::string(shape.keyword) + "] [" + std::string(shape.argText) + "] next " +
                   std::to_string(shape.next);
    }
    return "?";
}

TEST(DecodeStatement, ShapesAndFaults) {
    const struct {
        std::string_view text;
        int32_t pos;
        std::string_view expected;
    } cases[] = {
        {"x = 1 + 2;", 0, "assign [x] [1 + 2] next 10"},
        // The expression runs over the line break to the next ";".
        {"x = 5\nprint(x);", 0, "assign [x] [5\nprint(x)] next 15"},
        // An "=" before the "(" makes an assignment; a quoted ";" does not end it.
        {"y = f(\";\");", 0, "assign [y] [f(\";\")] next 11"},
        {"  print( a , b );", 2, "builtin print [ a , b ] next 16"},
        {"if (x < 1) {", 0, "builtin if [x < 1] next 10"},
        {"fib (n - 1);", 0, "call [fib] [n - 1] next 11"},
        // A statement starting inside a longer name, as a skipped branch may land.
        {"somelse(1);", 3, "builtin else [1] next 10"},
        {"print(\")\" );", 0, "builtin print [\")\" ] next 11"},
        {"x + 1;", 0, "fault 構文が間違っています at 0"},
        {"x = 1", 0, "fault セミコロン ; がありません at 2"},
        {"a\nprint(x;", 2, "fault 括弧 ) がありません at 7"},
        // The first "(" decides before any "=" inside the arguments is seen.
        {"print(a != b);", 0, "builtin print [a != b] next 13"},
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(c.text, c.pos), c.expected) << c.text;
}

TEST(DecodeStatement, BuiltinKeywordsAreWholeWords) {
    EXPECT_EQ(BuiltinOfKeyword("joyGetKeyCode"), EBuiltin::JoyGetKeyCode);
    EXPECT_FALSE(BuiltinOfKeyword("Print").has_value());
    EXPECT_FALSE(BuiltinOfKeyword("prints").has_value());
    for (int32_t i = 0; i < kBuiltinCount; ++i) {
        const EBuiltin builtin = static_cast<EBuiltin>(i);
        EXPECT_EQ(BuiltinOfKeyword(KeywordOf(builtin)), builtin);
    }
}

}  // namespace
