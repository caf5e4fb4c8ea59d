// statements.cpp: the handlers of the built-in statements, by built-in.
#include "exec/statements.h"

#include <array>

namespace {

// In the order of EBuiltin.
constexpr std::array<CStatementHandler, kBuiltinCount> kHandlers = {
    &RunPrint, &RunMessage, &RunIf, &RunElse, &RunFor, &RunWhile, &RunBreak, &RunWait,
    &RunPenUp, &RunPenDown, &RunSetStepSize, &RunAddAngle, &RunJoyGetNumDevs, &RunJoyGetKeyCode,
    &RunPlim,
};

}  // namespace

CStatementHandler HandlerOf(EBuiltin builtin) { return kHandlers[static_cast<size_t>(builtin)]; }
