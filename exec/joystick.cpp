// joystick.cpp: the joyGetNumDevs and joyGetKeyCode statements.
//
// joyGetNumDevs(...) puts the number of joystick slots into retValue;
// joyGetKeyCode(name, id) puts the result code of reading joystick `id` into
// retValue and the button bits into the variable `name`. The platform calls
// behind them come from the run's host.
#include "exec/builtin_table.h"
#include "exec/run.h"
#include "exec/statements.h"
#include "expr/tokens.h"
#include "model/numconv.h"
#include "script/messages.h"

namespace {
constexpr std::string_view kRetValue = "retValue";
}  // namespace

// Arguments are accepted and ignored: joyGetNumDevs(1) is as good as
// joyGetNumDevs().
void RunJoyGetNumDevs(CScriptRun& run, const CArgs&) {
    run.Globals().SetInt(kRetValue, static_cast<int32_t>(run.Host().JoyGetNumDevs()));
}

void RunJoyGetKeyCode(CScriptRun& run, const CArgs& args) {
    if (args.size() < 2) run.Fail(kMsgJoyArgs);

    // 0.9 reads joystick 0; a negative identifier becomes a huge unsigned one,
    // which the platform rejects as an invalid parameter.
    const int32_t id = TruncateToInt32(args.Value(run, 1).value);
    CJoyInfo info;
    const uint32_t code = run.Host().JoyGetPos(static_cast<uint32_t>(id), info);
    run.Globals().SetInt(kRetValue, static_cast<int32_t>(code));

    // Written after retValue, so a receiving variable named retValue ends up
    // with the buttons. A failed read need not have filled the record, so the
    // variable gets 0 rather than whatever the record held: "no buttons" is
    // what a script expects of a controller that is not there.
    const std::string_view name = args[0];
    if (!ReceivesButtons(name)) return;
    run.AssignInt(name, code == JOYERR_NOERROR ? static_cast<int32_t>(info.buttons) : 0);
}
