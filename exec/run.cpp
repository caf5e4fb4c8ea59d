// run.cpp: running one script function, statement by statement.
//
// There is no parse tree. Each time the position reaches a statement, its
// text is searched again: the first "=" before the first "(" makes it an
// assignment, otherwise the text up to the "(" is a keyword or the name of a
// script function to call.
#include "exec/host.h"
#include "exec/invocation.h"
#include "exec/joystick.h"
#include "expr/operand.h"
#include "model/functable.h"
#include "model/numconv.h"
#include "model/varstore.h"
#include "script/fatal.h"
#include "script/messages.h"
#include "script/scan.h"

namespace {

constexpr size_t npos = std::string_view::npos;

// Stores a value the way assignments and argument binding do: integer when
// the expression is an integer expression, real otherwise.
void AssignExpression(CScriptEngine& engine, std::string_view name, std::string_view expression) {
    if (ExpressionKind(engine, expression) == kKindInt)
        AssignInt(engine, name, TruncateToInt32(engine.Evaluate(expression)));
    else
        AssignReal(engine, name, engine.Evaluate(expression));
}

// Arguments are evaluated in the called function's own scope, on its frame:
// the caller's locals are out of sight, earlier parameters are in.
// Piece i of the argument text goes to parameter i; pieces beyond the last
// parameter are never looked at.
void BindParameters(CScriptEngine& engine, std::string_view name, std::string_view argText) {
    CCommaPieces pieces(argText);
    const int32_t count = FuncParamCount(name);
    for (int32_t i = 0; i < count; ++i) {
        std::string_view piece;
        const bool given = pieces.Next(piece);
        if (FuncParamKind(name, i) != 1) continue;  // var parameters are never bound
        const std::string_view param = FuncParamName(name, i);
        if (given) AssignExpression(engine, param, piece);
        else AssignInt(engine, param, 0);
    }
}

inline bool IsStatementFiller(char b) {
    return b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == '{' || b == '}' || b == ';';
}

// Offset of the first "=" or "(" at or after `from`, or npos. Only which of
// the two comes first matters, so the search stops at either: a statement
// costs its own length, not that of the rest of the text.
size_t FindEqualsOrParen(std::string_view text, size_t from) {
    for (size_t i = from; i < text.size(); ++i)
        if (text[i] == '=' || text[i] == '(') return i;
    return npos;
}

void RunAssignment(CScriptEngine& engine, int32_t equals) {
    const std::string_view text = engine.m_text;
    const int32_t r = ScanFind(engine.m_text, ";", equals, kQuoteList, kQuoteList, 0);
    if (r < 0) ScriptFatal(kMsgNoSemicolon, text, equals);
    const int32_t semicolon = equals + r;
    const std::string_view target = TrimView(text.substr(engine.m_pos, equals - engine.m_pos));
    const std::string_view expression = TrimView(text.substr(equals + 1, semicolon - equals - 1));
    // m_pos still points at the statement while the expression is evaluated.
    AssignExpression(engine, target, expression);
    engine.m_pos = semicolon + 1;
}

// A list this long stays with a frame only while its function runs built-in
// statements; it is given back before a call, so that a recursion does not
// keep one per level.
constexpr size_t kArgsKeptAcrossCalls = 64;

// The called function reads its arguments from the raw text itself, so the
// caller does not split it.
void CallScriptFunction(CScriptEngine& caller, CInvocation& inv, std::string_view name, std::string_view argText) {
    if (caller.m_depth >= kMaxCallDepth) ScriptFatal(kMsgCallTooDeep, caller.m_text, caller.m_pos);
    if (inv.args.capacity() > kArgsKeptAcrossCalls) CArgList().swap(inv.args);
    CScriptEngine frame;
    frame.m_depth = caller.m_depth + 1;
    frame.RunFunction(caller.m_text, name, argText, caller.m_pos);
}

using CStatementFn = void (*)(CScriptEngine&, CInvocation&);
struct CKeyword {
    std::string_view name;
    CStatementFn run;
};

// The built-in keywords; any other keyword calls the script function of that
// name.
constexpr CKeyword kKeywords[] = {
    {"print", [](CScriptEngine& e, CInvocation& inv) { RunPrint(e, inv.args); }},
    {"message", [](CScriptEngine& e, CInvocation& inv) { RunMessage(e, inv.args); }},
    {"if", RunIf},
    {"else", RunElse},
    {"for", RunFor},
    {"while", RunWhile},
    {"break", RunBreak},
    {"wait", [](CScriptEngine& e, CInvocation& inv) { RunWait(e, inv.args); }},
    {"penUp", [](CScriptEngine& e, CInvocation& inv) { RunPenUp(e, inv.args); }},
    {"penDown", [](CScriptEngine& e, CInvocation& inv) { RunPenDown(e, inv.args); }},
    {"setStepSize", [](CScriptEngine& e, CInvocation& inv) { RunSetStepSize(e, inv.args); }},
    {"addAngle", [](CScriptEngine& e, CInvocation& inv) { RunAddAngle(e, inv.args); }},
    {"joyGetNumDevs", [](CScriptEngine& e, CInvocation& inv) { RunJoyGetNumDevs(e, inv.args); }},
    {"joyGetKeyCode", [](CScriptEngine& e, CInvocation& inv) { RunJoyGetKeyCode(e, inv.args); }},
    {"plim", [](CScriptEngine& e, CInvocation& inv) { RunPlim(e, inv.args); }},
};

const CKeyword* FindKeyword(std::string_view keyword) {
    for (const CKeyword& k : kKeywords)
        if (k.name == keyword) return &k;
    return nullptr;
}

void RunKeywordStatement(CScriptEngine& engine, CInvocation& inv, int32_t paren) {
    const std::string_view text = engine.m_text;
    int32_t close = -1;
    if (FindMatchingClose(engine.m_text, "(", ")", engine.m_pos, &close) < 0)
        ScriptFatal(kMsgNoCloseParen, text, paren);
    const std::string_view keyword = TrimView(text.substr(engine.m_pos, paren - engine.m_pos));
    const std::string_view argText = text.substr(paren + 1, close - paren - 1);
    engine.m_pos = close + 1;
    if (const CKeyword* builtin = FindKeyword(keyword)) {
        SplitByComma(argText, inv.args);
        builtin->run(engine, inv);
    } else {
        CallScriptFunction(engine, inv, keyword, argText);
    }
}

// One statement at m_pos, which holds no filler byte.
void RunStatement(CScriptEngine& engine, CInvocation& inv) {
    const std::string_view text = engine.m_text;
    const size_t at = FindEqualsOrParen(text, static_cast<size_t>(engine.m_pos));
    if (at == npos) ScriptFatal(kMsgSyntax, text, engine.m_pos);
    if (text[at] == '=') RunAssignment(engine, static_cast<int32_t>(at));
    else RunKeywordStatement(engine, inv, static_cast<int32_t>(at));
}

}  // namespace

void CScriptEngine::RunFunction(const CPreparedText& text, std::string_view name, std::string_view argText,
                                int32_t callPos) {
    m_text = text;
    m_pos = FuncBodyStart(name);
    m_end = FuncBodyEnd(name);
    if (m_pos < 0) ScriptFatalQuoting(kMsgGrammarOpen, name, m_text, callPos);
    BindParameters(*this, name, argText);

    CInvocation inv;
    const std::string_view body = m_text;
    const int32_t textEnd = static_cast<int32_t>(body.size());
    for (;;) {
        if (!inv.LoopStack.empty()) CheckLoopEnd(*this, inv);
        if (m_pos >= m_end || m_pos >= textEnd) return;
        if (IsStatementFiller(body[m_pos])) {
            ++m_pos;
            continue;
        }
        RunStatement(*this, inv);
    }
}
