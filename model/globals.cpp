// globals.cpp: top-level declarations and the built-in global names.
//
// The top level is scanned once, front to back: white space and stray braces
// are stepped over, a function definition is jumped over whole, and anything
// else starts a declaration that runs to its "=" and then to the next ";"
// outside double quotes.
#include "model/globals.h"

#include "expr/operand.h"
#include "model/numconv.h"
#include "model/varstore.h"
#include "script/fatal.h"
#include "script/messages.h"
#include "script/scan.h"

namespace {

inline bool IsTopLevelFiller(char b) {
    return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '{' || b == '}';
}

// The built-ins come after the declarations, so a script cannot change the
// starting state: main always begins with the pen up and the turtle still.
void InstallBuiltinNames() {
    g_globals.SetInt("retValue", 0);
    g_globals.SetInt("JOYERR_NOERROR", 0);
    g_globals.SetInt("MMSYSERR_NODRIVER", 6);
    g_globals.SetInt("MMSYSERR_INVALPARAM", 11);
    g_globals.SetInt("JOYERR_UNPLUGGED", 167);
    g_globals.SetInt("sys_pendown_flg", 0);
    g_globals.SetReal("sys_step_size", 0.0);
    g_globals.SetReal("sys_angle", 0.0);
}

// Returns the offset just after the declaration's ";".
int32_t DeclareOne(const CPreparedText& prepared, CScriptEngine& engine, int32_t p) {
    const std::string_view text = prepared;
    const size_t equalsAt = text.find('=', static_cast<size_t>(p));
    if (equalsAt == std::string_view::npos) ScriptFatal(kMsgGrammar, text, p);
    const int32_t equals = static_cast<int32_t>(equalsAt);
    const std::string_view name = TrimView(text.substr(p, equals - p));
    const int32_t r = ScanFind(prepared, ";", equals + 1, kQuoteList, kQuoteList, 0);
    if (r < 0) ScriptFatal(kMsgNoSemicolon, text, equals + 1);
    const int32_t semicolon = equals + 1 + r;
    const std::string_view expression = text.substr(equals + 1, semicolon - equals - 1);

    // An error inside the expression is reported on the declaration's line:
    // the engine reports faults at its own text and position.
    engine.m_text = prepared;
    engine.m_pos = equals;
    if (ExpressionKind(engine, expression) == kKindInt)
        g_globals.SetInt(name, TruncateToInt32(engine.Evaluate(expression)));
    else
        g_globals.SetReal(name, engine.Evaluate(expression));
    engine.m_text = CPreparedText();
    engine.m_pos = 0;
    return semicolon + 1;
}

}  // namespace

void DeclareGlobals(const CPreparedText& prepared, CScriptEngine& engine) {
    const std::string_view text = prepared;
    const int32_t end = static_cast<int32_t>(text.size());
    int32_t p = 0;
    while (p < end) {
        const char b = text[p];
        if (IsTopLevelFiller(b)) {
            ++p;
        } else if (b == '@') {
            int32_t close = -1;
            if (prepared.FindBlock(p, &close) < 0) ScriptFatal(kMsgGrammar, text, p);
            p = close + 1;
        } else {
            p = DeclareOne(prepared, engine, p);
        }
    }
    InstallBuiltinNames();
}
