// run.cpp: the executor: statements, calls and the frame stack.
//
// There is no parse tree. Each time the position reaches a statement, its
// text is searched again: the first "=" before the first "(" makes it an
// assignment, otherwise the text up to the "(" is a keyword or the name of a
// script function to call. A call pushes a frame and the loop simply goes on
// in it; the end of a body pops the frame and the caller goes on where it
// stood, so script recursion never recurses in C++.
#include "exec/run.h"

#include "exec/statements.h"
#include "script/messages.h"
#include "script/scan.h"

namespace {

constexpr size_t npos = std::string_view::npos;

// Arguments are evaluated in the called function's own scope, on its frame:
// the caller's locals are out of sight, earlier parameters are in. Piece i of
// the argument text goes to parameter i; the text is not split beforehand,
// and pieces beyond the last parameter are never looked at.
void BindParameters(CScriptRun& run, const CCallTarget& target, std::string_view argText) {
    CCommaPieces pieces(argText);
    for (const CParameter& param : target.params) {
        std::string_view piece;
        const bool given = pieces.Next(piece);
        if (param.kind != EParamKind::Arg) continue;  // var parameters are never bound
        if (given) run.AssignExpression(param.name, piece);
        else run.AssignInt(param.name, 0);
    }
}

// Pushes the frame of a call of `name`; `callPos` is where a missing
// function is reported.
void EnterFunction(CScriptRun& run, std::string_view name, std::string_view argText, int32_t callPos) {
    const CCallTarget* target = run.Functions().Find(name);
    if (!target) run.FailQuotingAt(kMsgGrammarOpen, name, callPos);
    run.PushFrame(target->bodyStart, target->bodyEnd);
    BindParameters(run, *target, argText);
}

void CallScriptFunction(CScriptRun& run, std::string_view name, std::string_view argText) {
    if (run.Depth() >= kMaxCallDepth) run.Fail(kMsgCallTooDeep);
    EnterFunction(run, name, argText, run.Top().m_pos);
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

void RunAssignment(CScriptRun& run, int32_t equals) {
    const std::string_view text = run.Text();
    CFrame& frame = run.Top();
    const int32_t r = ScanFind(run.Text(), ";", equals, kQuoteList, kQuoteList, 0);
    if (r < 0) run.FailAt(kMsgNoSemicolon, equals);
    const int32_t semicolon = equals + r;
    const std::string_view target = TrimView(text.substr(frame.m_pos, equals - frame.m_pos));
    const std::string_view expression = TrimView(text.substr(equals + 1, semicolon - equals - 1));
    // The position still points at the statement while the expression is evaluated.
    run.AssignExpression(target, expression);
    frame.m_pos = semicolon + 1;
}

void RunKeywordStatement(CScriptRun& run, int32_t paren) {
    const std::string_view text = run.Text();
    CFrame& frame = run.Top();
    int32_t close = -1;
    if (FindMatchingClose(run.Text(), "(", ")", frame.m_pos, &close) < 0) run.FailAt(kMsgNoCloseParen, paren);
    const std::string_view keyword = TrimView(text.substr(frame.m_pos, paren - frame.m_pos));
    const std::string_view argText = text.substr(paren + 1, close - paren - 1);
    frame.m_pos = close + 1;
    if (const CStatementHandler handler = FindBuiltinStatement(keyword)) {
        CArgs& args = run.StatementArgs();
        SplitByComma(argText, args);
        handler(run, args);
    } else {
        // The called function reads its arguments from the text itself.
        CallScriptFunction(run, keyword, argText);
    }
}

// One statement at the top frame's position, which holds no filler byte.
void RunStatement(CScriptRun& run) {
    run.SpendStatement();
    const std::string_view text = run.Text();
    const size_t at = FindEqualsOrParen(text, static_cast<size_t>(run.Top().m_pos));
    if (at == npos) run.Fail(kMsgSyntax);
    if (text[at] == '=') RunAssignment(run, static_cast<int32_t>(at));
    else RunKeywordStatement(run, static_cast<int32_t>(at));
}

// Runs statements until the frame at the current depth reaches the end of
// its body. That frame stays on the stack; every frame pushed meanwhile is
// gone again.
void Execute(CScriptRun& run) {
    const int32_t base = run.Depth();
    const int32_t textEnd = run.Text().Size();
    const std::string_view text = run.Text();
    for (;;) {
        CFrame& frame = run.Top();
        if (!frame.m_loops.empty()) CheckLoopEnd(run);
        if (frame.m_pos >= frame.m_end || frame.m_pos >= textEnd) {
            if (run.Depth() == base) return;
            run.PopFrame();
            continue;
        }
        if (IsStatementFiller(text[frame.m_pos])) {
            ++frame.m_pos;
            continue;
        }
        RunStatement(run);
    }
}

}  // namespace

void CScriptRun::RunMain(std::string_view mainArgs) {
    // Call position 0: a script without main reports line 1.
    EnterFunction(*this, "main", mainArgs, 0);
    Execute(*this);
}
