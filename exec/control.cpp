// control.cpp: if, else, for, while, break and the end-of-loop check.
//
// Nothing is prepared in advance. if and else either fall into the next
// block or jump over it; for and while push an open loop and fall into their
// block; before every statement the executor asks whether the position has
// passed the innermost loop's "}", and if so re-tests and jumps back or leaves.
#include "exec/invocation.h"
#include "model/numconv.h"
#include "model/varstore.h"
#include "script/fatal.h"
#include "script/messages.h"
#include "script/scan.h"

namespace {

// if and else, and the second test after a for step, use the exact test;
// entering a loop and the first test at the end of a pass truncate first, so
// while(0.5) does not run.
inline bool ExactTrue(double v) { return v != 0.0; }
inline bool TruncatedTrue(double v) { return TruncateToInt32(v) != 0; }

[[noreturn]] void Fail(const CScriptEngine& engine, std::string_view message) {
    ScriptFatal(message, engine.m_text, engine.m_pos);
}

// Jumps to the next "else" or over the next braced block, whichever comes
// first anywhere after the statement (the letters else inside a longer name
// count too).
void SkipBranch(CScriptEngine& engine) {
    int32_t which = 0;
    const int32_t r = ScanFind(engine.m_text, "{,else", engine.m_pos, kQuoteList, kQuoteList, 1, &which);
    if (r < 0) Fail(engine, kMsgNoBracePair);
    if (which == 1) {
        engine.m_pos += r;
        return;
    }
    int32_t close = -1;
    if (engine.m_text.FindBlock(engine.m_pos, &close) < 0) Fail(engine, kMsgNoBracePair);
    engine.m_pos = close + 1;
}

// The block a loop statement governs: the first "{" after it and its "}".
void FindLoopBlock(const CScriptEngine& engine, int32_t& open, int32_t& close) {
    open = engine.m_text.FindBlock(engine.m_pos, &close);
    if (open < 0) Fail(engine, kMsgGrammar);
}

// name = expression, split at the first "=", stored as a real.
void AssignLoopVariable(CScriptEngine& engine, std::string_view assignment, size_t equals) {
    const std::string_view name = TrimView(assignment.substr(0, equals));
    AssignReal(engine, name, engine.Evaluate(assignment.substr(equals + 1)));
}

void EnterLoop(CScriptEngine& engine, CInvocation& inv, std::string_view condition, std::string_view step) {
    int32_t open = 0, close = 0;
    FindLoopBlock(engine, open, close);
    if (TruncatedTrue(engine.Evaluate(condition))) inv.LoopStack.push_back({open, close, condition, step});
    else engine.m_pos = close + 1;
}

void LeaveLoop(CScriptEngine& engine, CInvocation& inv) {
    engine.m_pos = inv.LoopStack.back().close;
    inv.LoopStack.pop_back();
}

}  // namespace

void RunIf(CScriptEngine& engine, CInvocation& inv) {
    if (inv.args.empty()) Fail(engine, kMsgIfSyntax);
    inv.branchTaken = ExactTrue(engine.Evaluate(inv.args[0]));
    if (!inv.branchTaken) SkipBranch(engine);
}

void RunElse(CScriptEngine& engine, CInvocation& inv) {
    if (!inv.args.empty() && !ExactTrue(engine.Evaluate(inv.args[0]))) {
        SkipBranch(engine);  // a failed else-if leaves the flag alone
        return;
    }
    inv.branchTaken = !inv.branchTaken;
    if (!inv.branchTaken) SkipBranch(engine);
}

void RunFor(CScriptEngine& engine, CInvocation& inv) {
    if (inv.args.size() < 3) Fail(engine, kMsgForArgs);
    // Kept apart from the argument list, which the statements inside the
    // loop reuse; they are views into the text, not copies.
    const std::string_view init = inv.args[0], condition = inv.args[1], step = inv.args[2];
    const size_t equals = init.find('=');
    if (equals == std::string_view::npos) Fail(engine, kMsgForFirstEq);
    AssignLoopVariable(engine, init, equals);
    if (step.find('=') == std::string_view::npos) Fail(engine, kMsgForThirdEq);
    EnterLoop(engine, inv, condition, step);
}

void RunWhile(CScriptEngine& engine, CInvocation& inv) {
    if (inv.args.empty()) Fail(engine, kMsgWhileArg);
    EnterLoop(engine, inv, inv.args[0], {});
}

void RunBreak(CScriptEngine& engine, CInvocation& inv) {
    if (inv.LoopStack.empty()) Fail(engine, kMsgNoLoop);
    LeaveLoop(engine, inv);
}

void CheckLoopEnd(CScriptEngine& engine, CInvocation& inv) {
    const CLoopEntry& top = inv.LoopStack.back();
    if (engine.m_pos <= top.close) return;
    if (!TruncatedTrue(engine.Evaluate(top.condition))) {
        LeaveLoop(engine, inv);
        return;
    }
    if (top.step.empty()) {
        engine.m_pos = top.open;
        return;
    }
    // The condition is tested before the step: a condition that became false
    // inside the block ends the loop without running the step.
    const size_t equals = top.step.find('=');
    AssignLoopVariable(engine, top.step, equals);
    if (ExactTrue(engine.Evaluate(top.condition))) engine.m_pos = top.open;
    else LeaveLoop(engine, inv);
}
