// control.cpp: if, else, for, while, break and the end-of-loop check.
//
// if and else (statements.h) either fall into the next block or jump over
// it; for and while push an open loop and fall into their block; once the
// position passes the innermost loop's "}", the executor ends the pass,
// which re-tests and jumps back or leaves. Where a skipped branch goes on
// and a loop's block, assignments and condition are worked out on the
// statement's first run and kept in its record.
#include "exec/run.h"
#include "exec/statements.h"
#include "model/numconv.h"
#include "script/messages.h"
#include "script/scan.h"

void FindBranchSkipOf(CScriptRun& run, CStatementRecord& record) {
    if (!FindBranchSkip(run.Text(), run.Top().m_pos, record.skipTo)) run.Fail(kMsgNoBracePair);
}

namespace {

bool IsComparison(COp op) {
    switch (op) {
        case COp::Less: case COp::Greater: case COp::LessEq: case COp::GreaterEq: case COp::Equal:
        case COp::NotEqual: return true;
        default: return false;
    }
}

// Whether a for loop counts (records.h), and if so how.
bool PlanCountingPass(const CLoopEntry& entry, CCountingPass& counting) {
    const CCompiledExpr* test = entry.conditionExpr;
    const CCompiledExpr* step = entry.stepExpr;
    if (!test || !step || entry.stepName < 0) return false;
    const bool testsCounter = (test->shape == kShapeNameNumber || test->shape == kShapeNameName) &&
                              test->left.name == entry.stepName && test->right.name != entry.stepName;
    const bool stepsCounter = step->shape == kShapeNameNumber && step->left.name == entry.stepName &&
                              (step->op == COp::Add || step->op == COp::Sub || step->op == COp::Mul);
    if (!testsCounter || !stepsCounter || !IsComparison(test->op)) return false;
    const double by = step->right.number;
    counting = {test->op, test->right, step->op == COp::Mul, step->op == COp::Sub ? -by : by};
    return true;
}

// A loop statement's plan: what its text says, with the names numbered and
// the expressions compiled once.
void PlanLoop(CScriptRun& run, const CArgs& args, EBuiltin builtin, CLoopPlan& plan) {
    const CLoopShape loop = DecodeLoop(run.Text(), builtin, {args.begin(), args.size()}, run.Top().m_pos);
    plan.earlyFault = loop.earlyFault;
    plan.lateFault = loop.lateFault;
    if (loop.hasInit) {
        plan.initName = run.Names().Intern(loop.initName);
        plan.init = loop.init;
        plan.initExpr = run.KeepExpression(loop.init);
    }
    if (!plan.earlyFault.empty() || !plan.lateFault.empty()) return;
    CLoopEntry& entry = plan.entry;
    entry.open = loop.open;
    entry.close = loop.close;
    if (builtin == EBuiltin::For) {
        entry.stepName = run.Names().Intern(loop.stepName);
        entry.step = loop.step;
        entry.stepExpr = run.KeepExpression(loop.step);
    }
    entry.condition = loop.condition;
    entry.conditionExpr = run.KeepExpression(entry.condition);
    if (run.DecodeCacheOn()) {
        entry.round = &plan.round;
        entry.out = &plan.out;
        if (PlanCountingPass(entry, plan.counting)) entry.counting = &plan.counting;
    }
}

inline double LoopConditionOf(CScriptRun& run, const CLoopEntry& loop) {
    return run.Evaluate(loop.conditionExpr, loop.condition).value;
}

// Runs a planned loop statement: the first assignment of a for, then, if the
// condition holds, into the block; past it otherwise.
void RunLoop(CScriptRun& run, const CLoopPlan& plan) {
    if (!plan.earlyFault.empty()) run.Fail(plan.earlyFault);
    if (plan.initName >= 0) run.AssignReal(plan.initName, run.Evaluate(plan.initExpr, plan.init).value);
    if (!plan.lateFault.empty()) run.Fail(plan.lateFault);
    if (TruncatedTrue(LoopConditionOf(run, plan.entry))) run.Top().PushLoop(plan.entry);
    else run.Top().m_pos = plan.entry.close + 1;
}

}  // namespace

void RunFor(CScriptRun& run, const CArgs& args) {
    bool fresh = false;
    CLoopPlan& plan = run.Script().LoopPlanOf(args.Record(), fresh);
    if (fresh) PlanLoop(run, args, EBuiltin::For, plan);
    RunLoop(run, plan);
}

void RunWhile(CScriptRun& run, const CArgs& args) {
    bool fresh = false;
    CLoopPlan& plan = run.Script().LoopPlanOf(args.Record(), fresh);
    if (fresh) PlanLoop(run, args, EBuiltin::While, plan);
    RunLoop(run, plan);
}

void RunBreak(CScriptRun& run, const CArgs&) {
    CFrame& frame = run.Top();
    if (frame.m_loops.empty()) run.Fail(kMsgNoLoop);
    LeaveLoop(frame);
}

// The variables a counting loop's pass end reads, found again only when
// one may have moved.
void FindCountingSlots(CScriptRun& run, CLoopEntry& top) {
    top.counter = run.FindVariableToStore(top.stepName, top.counterGlobal);
    const COperandRef& bound = top.counting->bound;
    top.bound = bound.name < 0 ? nullptr : run.FindVariable(bound.name);
    top.slotsFound = run.Names().VariableMoves();
}

CLink* EndLoopPass(CScriptRun& run) {
    CFrame& frame = run.Top();
    const CLoopEntry& top = frame.m_loops.back();
    if (!TruncatedTrue(LoopConditionOf(run, top))) return LeaveLoop(frame);
    if (top.stepName >= 0) {
        // The condition is tested before the step: a condition that became
        // false inside the block ends the loop without running the step.
        run.AssignReal(top.stepName, run.Evaluate(top.stepExpr, top.step).value);
        if (!ExactTrue(LoopConditionOf(run, top))) return LeaveLoop(frame);
    }
    frame.m_pos = top.open;
    return top.round;
}
