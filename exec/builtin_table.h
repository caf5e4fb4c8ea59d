// builtin_table.h: the one table of built-in statements.
//
// A built-in's facts are its keyword (how the decoder finds it), its handler
// (what a run does), the rule the checker applies to it and the names it
// stores into (which the checker counts as assigned). They stand in one row
// of one table, so that a new built-in or a changed one is written once.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "exec/decode.h"
#include "exec/statements.h"
#include "expr/tokens.h"

namespace checker {
class CChecker;
struct CStep;
}  // namespace checker

// The names a built-in stores into, beyond retValue (always a global).
enum class EBuiltinStores : uint8_t {
    Nothing,
    LoopVariables,  // a for's first and third arguments, each "name = expression"
    Receiver,       // joyGetKeyCode's first argument, when ReceivesButtons holds
    PlimGlobals,    // kPlimNames, as globals
};

struct CBuiltinRow {
    EBuiltin builtin;
    std::string_view keyword;
    CStatementHandler handler;  // null for if and else, which the executor runs in line
    void (checker::CChecker::*check)(const checker::CStep&);
    EBuiltinStores stores;
};

// In the order of EBuiltin, which is the order keywords are tried in.
extern const std::array<CBuiltinRow, kBuiltinCount> kBuiltinTable;

inline const CBuiltinRow& BuiltinOf(EBuiltin builtin) { return kBuiltinTable[static_cast<size_t>(builtin)]; }

// The globals plim halves, in the order it halves them.
inline constexpr std::array<std::string_view, 3> kPlimNames = {"L", "R", "C"};

// Whether joyGetKeyCode's first argument names a variable that receives the
// buttons: a name that starts with an operator character, such as -b or (b),
// receives nothing, and neither does an empty one.
inline bool ReceivesButtons(std::string_view name) { return IsOperandToken(name); }
