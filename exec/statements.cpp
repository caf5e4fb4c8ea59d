// statements.cpp: the table of built-in statements.
#include "exec/statements.h"

#include <array>

namespace {

struct CBuiltinStatement {
    std::string_view keyword;
    CStatementHandler handler;
};

// In the order they are tried. A keyword is compared whole, so the order
// decides nothing today; it stays fixed so that it never silently does.
constexpr std::array<CBuiltinStatement, 15> kBuiltins = {{
    {"print", &RunPrint},
    {"message", &RunMessage},
    {"if", &RunIf},
    {"else", &RunElse},
    {"for", &RunFor},
    {"while", &RunWhile},
    {"break", &RunBreak},
    {"wait", &RunWait},
    {"penUp", &RunPenUp},
    {"penDown", &RunPenDown},
    {"setStepSize", &RunSetStepSize},
    {"addAngle", &RunAddAngle},
    {"joyGetNumDevs", &RunJoyGetNumDevs},
    {"joyGetKeyCode", &RunJoyGetKeyCode},
    {"plim", &RunPlim},
}};

}  // namespace

CStatementHandler FindBuiltinStatement(std::string_view keyword) {
    for (const CBuiltinStatement& builtin : kBuiltins)
        if (builtin.keyword == keyword) return builtin.handler;
    return nullptr;
}
