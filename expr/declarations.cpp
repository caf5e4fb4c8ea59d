// declarations.cpp: top-level declarations and the built-in global names.
//
// The top level is scanned once, front to back: white space and stray braces
// are stepped over, a function definition is jumped over whole, and anything
// else starts a declaration that runs to its "=" and then to the next ";"
// outside double quotes.
#include "expr/declarations.h"

#include "expr/evaluate.h"
#include "model/numconv.h"
#include "model/turtle.h"
#include "script/fatal.h"
#include "script/messages.h"
#include "script/scan.h"

namespace {

inline bool IsTopLevelFiller(char b) {
    return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '{' || b == '}';
}

// The declaration starting at `p`: up to its "=", then to the next ";"
// outside double quotes.
CDeclaration DecodeDeclaration(const CPreparedText& script, int32_t p) {
    const std::string_view text = script;
    const size_t equalsAt = text.find('=', static_cast<size_t>(p));
    if (equalsAt == std::string_view::npos) ScriptFatal(kMsgGrammar, text, p);
    const int32_t equals = static_cast<int32_t>(equalsAt);
    const int32_t r = ScanFind(script, ";", equals + 1, kQuoteList, kQuoteList, 0);
    if (r < 0) ScriptFatal(kMsgNoSemicolon, text, equals + 1);
    const int32_t semicolon = equals + 1 + r;
    return {p, equals, semicolon, TrimView(text.substr(p, equals - p)),
            text.substr(equals + 1, semicolon - equals - 1)};
}

}  // namespace

// The built-ins come after the declarations, so a script cannot change the
// starting state: main always begins with the pen up and the turtle still.
void InstallBuiltinNames(CVarTable& globals) {
    globals.SetInt("retValue", 0);
    globals.SetInt("JOYERR_NOERROR", 0);
    globals.SetInt("MMSYSERR_NODRIVER", 6);
    globals.SetInt("MMSYSERR_INVALPARAM", 11);
    globals.SetInt("JOYERR_UNPLUGGED", 167);
    globals.SetInt(kTurtleNames[kIdPenDown], 0);
    globals.SetReal(kTurtleNames[kIdStepSize], 0.0);
    globals.SetReal(kTurtleNames[kIdAngle], 0.0);
}

void ForEachDeclaration(const CPreparedText& script, const std::function<void(const CDeclaration&)>& visit) {
    const std::string_view text = script;
    const int32_t end = static_cast<int32_t>(text.size());
    int32_t p = 0;
    while (p < end) {
        const char b = text[p];
        if (IsTopLevelFiller(b)) {
            ++p;
        } else if (b == '@') {
            int32_t close = -1;
            if (script.FindBlock(p, &close) < 0) ScriptFatal(kMsgGrammar, text, p);
            p = close + 1;
        } else {
            const CDeclaration declaration = DecodeDeclaration(script, p);
            visit(declaration);
            p = declaration.semicolon + 1;
        }
    }
}

void Declare(CEvaluator& run, const CDeclaration& declaration) {
    // An error inside the expression is reported on the declaration's line.
    run.Top().m_pos = declaration.equals;
    const CValue v = run.Evaluate(declaration.expression);
    if (v.kind == kKindInt) run.Globals().SetInt(declaration.name, TruncateToInt32(v.value));
    else run.Globals().SetReal(declaration.name, v.value);
}

void DeclareGlobals(CEvaluator& run) {
    // Declarations are evaluated in a frame of their own, with no locals;
    // it goes away with the pass.
    run.PushFrame(0, 0);
    ForEachDeclaration(run.Text(), [&run](const CDeclaration& declaration) { Declare(run, declaration); });
    run.PopFrame();
    InstallBuiltinNames(run.Globals());
}
