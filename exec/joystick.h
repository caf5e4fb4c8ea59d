// joystick.h: the two statements that read joysticks.
//
// joyGetNumDevs(...) puts the number of joystick slots into retValue;
// joyGetKeyCode(name, id) puts the result code of reading joystick `id` into
// retValue and the button bits into the variable `name`. The platform calls
// behind them come from the installed script host.
#pragma once

#include "exec/invocation.h"

// `args` is the statement's argument list, split at commas and trimmed.
void RunJoyGetNumDevs(CScriptEngine& engine, const CArgList& args);
void RunJoyGetKeyCode(CScriptEngine& engine, const CArgList& args);
