// run.cpp: the executor: statements, calls and the frame stack.
//
// There is no parse tree. Each time the position reaches a statement, the
// decoder tells what it is: an assignment, a built-in or a call of a script
// function. A call pushes a frame and the loop simply goes on
// in it; the end of a body pops the frame and the caller goes on where it
// stood, so script recursion never recurses in C++.
#include "exec/run.h"

#include "exec/decode.h"
#include "exec/statements.h"
#include "script/messages.h"
#include "script/scan.h"

namespace {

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

void RunAssignment(CScriptRun& run, const CStatementShape& shape) {
    // The position still points at the statement while the expression is evaluated.
    run.AssignExpression(shape.target, shape.expression);
    run.Top().m_pos = shape.next;
}

void RunKeywordStatement(CScriptRun& run, const CStatementShape& shape) {
    run.Top().m_pos = shape.next;
    if (shape.kind == EStatementKind::Builtin) {
        CArgs& args = run.StatementArgs();
        SplitByComma(shape.argText, args);
        HandlerOf(shape.builtin)(run, args);
    } else {
        // The called function reads its arguments from the text itself.
        CallScriptFunction(run, shape.keyword, shape.argText);
    }
}

// One statement at the top frame's position, which holds no filler byte.
void RunStatement(CScriptRun& run) {
    run.SpendStatement();
    CStatementShape shape;
    CDecodeFault fault;
    if (!DecodeStatement(run.Text(), run.Top().m_pos, shape, fault)) run.FailAt(fault.message, fault.offset);
    if (shape.kind == EStatementKind::Assignment) RunAssignment(run, shape);
    else RunKeywordStatement(run, shape);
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
