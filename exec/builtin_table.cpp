// builtin_table.cpp: the rows of the built-in table, and the keyword lookup
// the decoder makes through it.
#include "exec/builtin_table.h"

#include "exec/checker.h"

using checker::CChecker;

const std::array<CBuiltinRow, kBuiltinCount> kBuiltinTable = {{
    {EBuiltin::Print, "print", &RunPrint, &CChecker::CheckPrint, EBuiltinStores::Nothing, 0, kAnyCount},
    {EBuiltin::Message, "message", &RunMessage, &CChecker::CheckMessage, EBuiltinStores::Nothing, 0, kAnyCount},
    {EBuiltin::If, "if", nullptr, &CChecker::CheckIf, EBuiltinStores::Nothing, 1, 1},
    {EBuiltin::Else, "else", nullptr, &CChecker::CheckElse, EBuiltinStores::Nothing, 0, 1},
    {EBuiltin::For, "for", &RunFor, &CChecker::CheckLoop, EBuiltinStores::LoopVariables, 3, 3},
    {EBuiltin::While, "while", &RunWhile, &CChecker::CheckLoop, EBuiltinStores::Nothing, 1, 1},
    {EBuiltin::Break, "break", &RunBreak, &CChecker::CheckBreak, EBuiltinStores::Nothing, 0, 0},
    {EBuiltin::Wait, "wait", &RunWait, &CChecker::CheckFirstExpression, EBuiltinStores::Nothing, 1, 1},
    {EBuiltin::PenUp, "penUp", &RunPenUp, &CChecker::CheckNothing, EBuiltinStores::Nothing, 0, 0},
    {EBuiltin::PenDown, "penDown", &RunPenDown, &CChecker::CheckNothing, EBuiltinStores::Nothing, 0, 0},
    {EBuiltin::SetStepSize, "setStepSize", &RunSetStepSize, &CChecker::CheckStepSize, EBuiltinStores::Nothing, 1, 1},
    {EBuiltin::AddAngle, "addAngle", &RunAddAngle, &CChecker::CheckAngle, EBuiltinStores::Nothing, 1, 1},
    {EBuiltin::JoyGetNumDevs, "joyGetNumDevs", &RunJoyGetNumDevs, &CChecker::CheckNothing, EBuiltinStores::Nothing, 0, 0},
    {EBuiltin::JoyGetKeyCode, "joyGetKeyCode", &RunJoyGetKeyCode, &CChecker::CheckJoyGetKeyCode,
     EBuiltinStores::Receiver, 2, 2},
    {EBuiltin::Plim, "plim", &RunPlim, &CChecker::CheckNothing, EBuiltinStores::PlimGlobals, 0, 0},
}};

std::optional<EBuiltin> BuiltinOfKeyword(std::string_view keyword) {
    for (const CBuiltinRow& row : kBuiltinTable)
        if (row.keyword == keyword) return row.builtin;
    return std::nullopt;
}

std::string_view KeywordOf(EBuiltin builtin) { return BuiltinOf(builtin).keyword; }
