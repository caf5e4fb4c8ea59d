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
void BindParameters(CScriptEngine& engine, std::string_view name, std::string_view argText) {
    const std::vector<std::string> args = SplitByComma(argText);
    const int32_t count = FuncParamCount(name);
    for (int32_t i = 0; i < count; ++i) {
        if (FuncParamKind(name, i) != 1) continue;  // var parameters are never bound
        const std::string_view param = FuncParamName(name, i);
        if (static_cast<size_t>(i) < args.size()) AssignExpression(engine, param, args[i]);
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
    const int32_t r = ScanFind(text, ";", equals, kQuoteList, kQuoteList, 0);
    if (r < 0) ScriptFatal(kMsgNoSemicolon, text, equals);
    const int32_t semicolon = equals + r;
    const std::string_view target = TrimView(text.substr(engine.m_pos, equals - engine.m_pos));
    const std::string_view expression = TrimView(text.substr(equals + 1, semicolon - equals - 1));
    // m_pos still points at the statement while the expression is evaluated.
    AssignExpression(engine, target, expression);
    engine.m_pos = semicolon + 1;
}

void CallScriptFunction(CScriptEngine& caller, std::string_view name, std::string_view argText) {
    if (caller.m_depth >= kMaxCallDepth) ScriptFatal(kMsgCallTooDeep, caller.m_text, caller.m_pos);
    CScriptEngine frame;
    frame.m_depth = caller.m_depth + 1;
    frame.RunFunction(caller.m_text, name, argText, caller.m_pos);
}

// The built-in keywords, tried in this order before a script function.
using CArgs = std::vector<std::string>;
void Dispatch(CScriptEngine& engine, CInvocation& inv, std::string_view keyword, std::string_view argText) {
    const CArgs& args = inv.args;
    if (keyword == "print") RunPrint(engine, args);
    else if (keyword == "message") RunMessage(engine, args);
    else if (keyword == "if") RunIf(engine, inv);
    else if (keyword == "else") RunElse(engine, inv);
    else if (keyword == "for") RunFor(engine, inv);
    else if (keyword == "while") RunWhile(engine, inv);
    else if (keyword == "break") RunBreak(engine, inv);
    else if (keyword == "wait") RunWait(engine, args);
    else if (keyword == "penUp") RunPenUp(engine, args);
    else if (keyword == "penDown") RunPenDown(engine, args);
    else if (keyword == "setStepSize") RunSetStepSize(engine, args);
    else if (keyword == "addAngle") RunAddAngle(engine, args);
    else if (keyword == "joyGetNumDevs") RunJoyGetNumDevs(engine, args);
    else if (keyword == "joyGetKeyCode") RunJoyGetKeyCode(engine, args);
    else if (keyword == "plim") RunPlim(engine, args);
    else CallScriptFunction(engine, keyword, argText);
}

void RunKeywordStatement(CScriptEngine& engine, CInvocation& inv, int32_t paren) {
    const std::string_view text = engine.m_text;
    int32_t close = -1;
    if (FindMatchingClose(text, "(", ")", engine.m_pos, &close) < 0) ScriptFatal(kMsgNoCloseParen, text, paren);
    const std::string_view keyword = TrimView(text.substr(engine.m_pos, paren - engine.m_pos));
    const std::string_view argText = text.substr(paren + 1, close - paren - 1);
    SplitByComma(argText, inv.args);
    engine.m_pos = close + 1;
    Dispatch(engine, inv, keyword, argText);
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
    if (m_pos < 0) {
        std::string message(kMsgGrammarOpen);
        message.append(name);
        message.append(kMsgCloseBracket);
        ScriptFatal(message, m_text, callPos);
    }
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
