// builtin_table.cpp: the rows of the built-in table, and the keyword lookup
// the decoder makes through it.
#include "exec/builtin_table.h"

#include "exec/checker.h"

using checker::CChecker;

// BuiltinOf indexes this array by the enum's value, so every row must stand at its EBuiltin's
// position; a row out of place would hand one built-in another's handler, check and stores.
const std::array<CBuiltinRow, kBuiltinCount> kBuiltinTable = {{
    {EBuiltin::Print, "print", &RunPrint, &CChecker::CheckPrint, EBuiltinStores::Nothing},
    {EBuiltin::Message, "message", &RunMessage, &CChecker::CheckMessage, EBuiltinStores::Nothing},
    {EBuiltin::If, "if", nullptr, &CChecker::CheckIf, EBuiltinStores::Nothing},
    {EBuiltin::Else, "else", nullptr, &CChecker::CheckElse, EBuiltinStores::Nothing},
    {EBuiltin::For, "for", &RunFor, &CChecker::CheckLoop, EBuiltinStores::LoopVariables},
    {EBuiltin::While, "while", &RunWhile, &CChecker::CheckLoop, EBuiltinStores::Nothing},
    {EBuiltin::Break, "break", &RunBreak, &CChecker::CheckBreak, EBuiltinStores::Nothing},
    {EBuiltin::Wait, "wait", &RunWait, &CChecker::CheckFirstExpression, EBuiltinStores::Nothing},
    {EBuiltin::PenUp, "penUp", &RunPenUp, &CChecker::CheckNothing, EBuiltinStores::Nothing},
    {EBuiltin::PenDown, "penDown", &RunPenDown, &CChecker::CheckNothing, EBuiltinStores::Nothing},
    {EBuiltin::SetStepSize, "setStepSize", &RunSetStepSize, &CChecker::CheckStepSize, EBuiltinStores::Nothing},
    {EBuiltin::AddAngle, "addAngle", &RunAddAngle, &CChecker::CheckAngle, EBuiltinStores::Nothing},
    {EBuiltin::JoyGetNumDevs, "joyGetNumDevs", &RunJoyGetNumDevs, &CChecker::CheckNothing, EBuiltinStores::Nothing},
    {EBuiltin::JoyGetKeyCode, "joyGetKeyCode", &RunJoyGetKeyCode, &CChecker::CheckJoyGetKeyCode,
     EBuiltinStores::Receiver},
    {EBuiltin::Plim, "plim", &RunPlim, &CChecker::CheckNothing, EBuiltinStores::PlimGlobals},
}};

// The scan runs in table order and returns the first exact, case-sensitive match: "print" gives
// Print, "Print" gives nothing. An unknown keyword gives nullopt.
std::optional<EBuiltin> BuiltinOfKeyword(std::string_view keyword) {
    for (const CBuiltinRow& row : kBuiltinTable)
        if (row.keyword == keyword) return row.builtin;
    return std::nullopt;
}

// This goes through BuiltinOf, so `builtin` must be below kBuiltinCount.
std::string_view KeywordOf(EBuiltin builtin) { return BuiltinOf(builtin).keyword; }
