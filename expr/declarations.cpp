// declarations.cpp: top-level declarations and the built-in global names.
//
// The top level is scanned once, front to back: white space and stray braces
// are stepped over, a function definition is jumped over whole, and anything
// else starts a declaration that runs to its "=" and then to the next ";"
// outside double quotes.
#include "expr/declarations.h"

#include "expr/evaluate.h"
#include "model/numconv.h"
#include "script/messages.h"
#include "script/scan.h"

namespace {

inline bool IsTopLevelFiller(char b) {
    return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '{' || b == '}';
}

// The built-ins come after the declarations, so a script cannot change the
// starting state: main always begins with the pen up and the turtle still.
void InstallBuiltinNames(CVarTable& globals) {
    globals.SetInt("retValue", 0);
    globals.SetInt("JOYERR_NOERROR", 0);
    globals.SetInt("MMSYSERR_NODRIVER", 6);
    globals.SetInt("MMSYSERR_INVALPARAM", 11);
    globals.SetInt("JOYERR_UNPLUGGED", 167);
    globals.SetInt("sys_pendown_flg", 0);
    globals.SetReal("sys_step_size", 0.0);
    globals.SetReal("sys_angle", 0.0);
}

// Returns the offset just after the declaration's ";".
int32_t DeclareOne(CEvaluator& run, int32_t p) {
    const std::string_view text = run.Text();
    const size_t equalsAt = text.find('=', static_cast<size_t>(p));
    if (equalsAt == std::string_view::npos) run.FailAt(kMsgGrammar, p);
    const int32_t equals = static_cast<int32_t>(equalsAt);
    const std::string_view name = TrimView(text.substr(p, equals - p));
    const int32_t r = ScanFind(run.Text(), ";", equals + 1, kQuoteList, kQuoteList, 0);
    if (r < 0) run.FailAt(kMsgNoSemicolon, equals + 1);
    const int32_t semicolon = equals + 1 + r;
    const std::string_view expression = text.substr(equals + 1, semicolon - equals - 1);

    // An error inside the expression is reported on the declaration's line.
    run.Top().m_pos = equals;
    const CValue v = run.Evaluate(expression);
    if (v.kind == kKindInt) run.Globals().SetInt(name, TruncateToInt32(v.value));
    else run.Globals().SetReal(name, v.value);
    return semicolon + 1;
}

}  // namespace

void DeclareGlobals(CEvaluator& run) {
    const std::string_view text = run.Text();
    const int32_t end = static_cast<int32_t>(text.size());
    // Declarations are evaluated in a frame of their own, with no locals;
    // it goes away with the pass.
    run.PushFrame(0, 0);
    int32_t p = 0;
    while (p < end) {
        const char b = text[p];
        if (IsTopLevelFiller(b)) {
            ++p;
        } else if (b == '@') {
            int32_t close = -1;
            if (run.Text().FindBlock(p, &close) < 0) run.FailAt(kMsgGrammar, p);
            p = close + 1;
        } else {
            p = DeclareOne(run, p);
        }
    }
    run.PopFrame();
    InstallBuiltinNames(run.Globals());
}
