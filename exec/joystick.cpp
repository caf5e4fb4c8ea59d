// joystick.cpp: the joyGetNumDevs and joyGetKeyCode statements.
#include "exec/joystick.h"

#include "exec/host.h"
#include "expr/tokens.h"
#include "model/numconv.h"
#include "model/varstore.h"
#include "script/fatal.h"
#include "script/messages.h"

namespace {
constexpr std::string_view kRetValue = "retValue";
}  // namespace

// Arguments are accepted and ignored: joyGetNumDevs(1) is as good as
// joyGetNumDevs().
void RunJoyGetNumDevs(CScriptEngine&, const CArgList&) {
    g_globals.SetInt(kRetValue, static_cast<int32_t>(ScriptHost().JoyGetNumDevs()));
}

void RunJoyGetKeyCode(CScriptEngine& engine, const CArgList& args) {
    if (args.size() < 2) ScriptFatal(kMsgJoyArgs, engine.m_text, engine.m_pos);

    // 0.9 reads joystick 0; a negative identifier becomes a huge unsigned one,
    // which the platform rejects as an invalid parameter.
    const int32_t id = TruncateToInt32(engine.Evaluate(args[1]));
    CJoyInfo info;
    const uint32_t code = ScriptHost().JoyGetPos(static_cast<uint32_t>(id), info);
    g_globals.SetInt(kRetValue, static_cast<int32_t>(code));

    // Written after retValue, so a receiving variable named retValue ends up
    // with the buttons. A name that starts with an operator character, such as
    // -b or (b), receives nothing, and neither does an empty one. A failed read
    // need not have filled the record, so the variable gets 0 rather than
    // whatever the record held: "no buttons" is what a script expects of a
    // controller that is not there.
    const std::string_view name = args[0];
    if (!IsOperandToken(name)) return;
    AssignInt(engine, name, code == JOYERR_NOERROR ? static_cast<int32_t>(info.wButtons) : 0);
}
