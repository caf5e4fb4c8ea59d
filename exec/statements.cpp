// statements.cpp: the handlers of the built-in statements, by built-in.
#include "exec/statements.h"

#include <array>

const std::array<CStatementHandler, kBuiltinCount> kHandlers = {
    &RunPrint, &RunMessage, &RunIf, &RunElse, &RunFor, &RunWhile, &RunBreak, &RunWait,
    &RunPenUp, &RunPenDown, &RunSetStepSize, &RunAddAngle, &RunJoyGetNumDevs, &RunJoyGetKeyCode,
    &RunPlim,
};
