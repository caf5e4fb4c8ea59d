// control.cpp: if, else, for, while, break and the end-of-loop check.
//
// Nothing is prepared in advance. if and else either fall into the next
// block or jump over it; for and while push an open loop and fall into their
// block; before every statement the executor asks whether the position has
// passed the innermost loop's "}", and if so re-tests and jumps back or leaves.
#include "exec/decode.h"
#include "exec/run.h"
#include "exec/statements.h"
#include "model/numconv.h"
#include "script/messages.h"
#include "script/scan.h"

namespace {

// if and else, and the second test after a for step, use the exact test;
// entering a loop and the first test at the end of a pass truncate first, so
// while(0.5) does not run.
inline bool ExactTrue(double v) { return v != 0.0; }
inline bool TruncatedTrue(double v) { return TruncateToInt32(v) != 0; }

// Jumps to the next "else" or over the next braced block, whichever comes
// first anywhere after the statement (the letters else inside a longer name
// count too).
void SkipBranch(CScriptRun& run) {
    CFrame& frame = run.Top();
    if (!FindBranchSkip(run.Text(), frame.m_pos, frame.m_pos)) run.Fail(kMsgNoBracePair);
}

// The value of a condition or an if's test.
inline double ValueOf(CScriptRun& run, std::string_view expression) { return run.Evaluate(expression).value; }

// name = expression, split at the first "=", stored as a real.
void AssignLoopVariable(CScriptRun& run, std::string_view assignment, size_t equals) {
    const std::string_view name = TrimView(assignment.substr(0, equals));
    run.AssignReal(name, ValueOf(run, assignment.substr(equals + 1)));
}

// Enters the block a loop statement governs, the first "{" after it up to
// its "}", if the condition holds; jumps past it otherwise.
void EnterLoop(CScriptRun& run, std::string_view condition, std::string_view step) {
    CFrame& frame = run.Top();
    int32_t close = 0;
    const int32_t open = run.Text().FindBlock(frame.m_pos, &close);
    if (open < 0) run.Fail(kMsgGrammar);
    if (TruncatedTrue(ValueOf(run, condition))) frame.m_loops.push_back({open, close, condition, step});
    else frame.m_pos = close + 1;
}

void LeaveLoop(CFrame& frame) {
    frame.m_pos = frame.m_loops.back().close;
    frame.m_loops.pop_back();
}

}  // namespace

void RunIf(CScriptRun& run, const CArgs& args) {
    if (args.empty()) run.Fail(kMsgIfSyntax);
    const bool taken = ExactTrue(ValueOf(run, args[0]));
    run.Top().m_branchTaken = taken;
    if (!taken) SkipBranch(run);
}

void RunElse(CScriptRun& run, const CArgs& args) {
    if (!args.empty() && !ExactTrue(ValueOf(run, args[0]))) {
        SkipBranch(run);  // a failed else-if leaves the flag alone
        return;
    }
    CFrame& frame = run.Top();
    frame.m_branchTaken = !frame.m_branchTaken;
    if (!frame.m_branchTaken) SkipBranch(run);
}

void RunFor(CScriptRun& run, const CArgs& args) {
    if (args.size() < 3) run.Fail(kMsgForArgs);
    // Kept apart from the argument list, which the statements inside the
    // loop reuse; they are views into the text, not copies.
    const std::string_view init = args[0], condition = args[1], step = args[2];
    const size_t equals = init.find('=');
    if (equals == std::string_view::npos) run.Fail(kMsgForFirstEq);
    AssignLoopVariable(run, init, equals);
    if (step.find('=') == std::string_view::npos) run.Fail(kMsgForThirdEq);
    EnterLoop(run, condition, step);
}

void RunWhile(CScriptRun& run, const CArgs& args) {
    if (args.empty()) run.Fail(kMsgWhileArg);
    EnterLoop(run, args[0], {});
}

void RunBreak(CScriptRun& run, const CArgs&) {
    CFrame& frame = run.Top();
    if (frame.m_loops.empty()) run.Fail(kMsgNoLoop);
    LeaveLoop(frame);
}

void CheckLoopEnd(CScriptRun& run) {
    CFrame& frame = run.Top();
    const CLoopEntry& top = frame.m_loops.back();
    if (frame.m_pos <= top.close) return;
    run.SpendStatement();
    if (!TruncatedTrue(ValueOf(run, top.condition))) {
        LeaveLoop(frame);
        return;
    }
    if (top.step.empty()) {
        frame.m_pos = top.open;
        return;
    }
    // The condition is tested before the step: a condition that became false
    // inside the block ends the loop without running the step.
    const size_t equals = top.step.find('=');
    AssignLoopVariable(run, top.step, equals);
    if (ExactTrue(ValueOf(run, top.condition))) frame.m_pos = top.open;
    else LeaveLoop(frame);
}
