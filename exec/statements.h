// statements.h: the built-in statements' handlers and what they share.
//
// Every built-in statement has the same handler: it gets the run, whose top
// frame is the function running the statement (its position already just
// past the statement's ")"), and the statement's arguments, split at commas
// and trimmed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exec/decode.h"

#include "exec/run.h"
#include "model/numconv.h"
#include "script/messages.h"

// A built-in statement's argument list: the pieces of its argument text, as
// views into the prepared text, which outlives every frame, kept with the
// compiled script where they never move, and the record of the statement
// they came from.
class CArgs {
public:
    CArgs(CStatementRecord& record, const std::string_view* pieces, const CCompiledExpr** exprs, int32_t count)
        : m_record(record), m_pieces(pieces), m_exprs(exprs), m_count(static_cast<size_t>(count)) {}

    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    std::string_view operator[](size_t i) const { return m_pieces[i]; }
    const std::string_view* begin() const { return m_pieces; }
    const std::string_view* end() const { return m_pieces + m_count; }

    // The value of piece i as an expression; compiled on its first
    // evaluation when the run keeps records (only the pieces a statement
    // evaluates are ever compiled).
    CValue Value(CScriptRun& run, size_t i) const {
        if (!m_exprs) return run.Evaluate(m_pieces[i]);
        const CCompiledExpr*& expr = m_exprs[i];
        if (!expr) expr = run.Compile(m_pieces[i]);
        return run.EvaluateCompiled(*expr);
    }

    CStatementRecord& Record() const { return m_record; }

private:
    CStatementRecord& m_record;
    const std::string_view* m_pieces;
    const CCompiledExpr** m_exprs;  // null: evaluated from the text every time
    size_t m_count;
};

inline CArgs CScriptRun::ArgsOf(CStatementRecord& record) {
    return CArgs(record, record.args, record.argExprs, record.argsCount);
}

using CStatementHandler = void (*)(CScriptRun& run, const CArgs& args);

// Control statements (control.cpp); if and else are above.
void RunFor(CScriptRun& run, const CArgs& args);
void RunWhile(CScriptRun& run, const CArgs& args);
void RunBreak(CScriptRun& run, const CArgs& args);

// Leaves the innermost loop: the position at its "}", the link from there.
inline CLink* LeaveLoop(CFrame& frame) {
    CLink* out = frame.m_loops.back().out;
    frame.m_pos = frame.m_loops.back().close;
    frame.PopLoop();
    return out;
}

// ---- the end of a counting loop's pass (records.h) ---------------------------
// The same as EndLoopPass while the counter holds a real; the stepping loop
// runs it in line. The counter and the bound are looked up again only when
// a variable may have moved. Comparisons give 0 or 1, so the truncating and
// the exact test agree.
[[gnu::noinline]] void FindCountingSlots(CScriptRun& run, CLoopEntry& top);

enum class ECountingEnd : uint8_t { General, Round, Leave };

template <COp test>
[[gnu::always_inline]] inline ECountingEnd EndCountingPassTesting(CScriptRun& run, CLoopEntry& top) {
    const CCountingPass& counting = *top.counting;
    if (top.slotsFound != run.Names().VariableMoves()) FindCountingSlots(run, top);
    CVariable* counter = top.counter;
    if (!counter || counter->kind != kKindReal) return ECountingEnd::General;
    const double bound = counting.bound.name < 0 ? counting.bound.number : CEvaluator::RealValueOf(top.bound);
    double holds = 0.0;
    ApplyReal(test, counter->realValue, bound, holds);
    if (holds == 0.0) return ECountingEnd::Leave;
    const double next = counting.stepMultiplies ? counter->realValue * counting.stepBy
                                                : counter->realValue + counting.stepBy;
    run.StoreFoundReal(*counter, top.counterGlobal, top.stepName, next);
    ApplyReal(test, next, bound, holds);
    return holds == 0.0 ? ECountingEnd::Leave : ECountingEnd::Round;
}

[[gnu::always_inline]] inline ECountingEnd EndCountingPass(CScriptRun& run, CLoopEntry& top) {
    // i < n, the commonest test by far, is tested before the jump table.
    const COp test = top.counting->test;
    if (test == COp::Less) [[likely]]
        return EndCountingPassTesting<COp::Less>(run, top);
    switch (test) {
        case COp::Greater: return EndCountingPassTesting<COp::Greater>(run, top);
        case COp::LessEq: return EndCountingPassTesting<COp::LessEq>(run, top);
        case COp::GreaterEq: return EndCountingPassTesting<COp::GreaterEq>(run, top);
        case COp::Equal: return EndCountingPassTesting<COp::Equal>(run, top);
        default: return EndCountingPassTesting<COp::NotEqual>(run, top);
    }
}

// Ends a pass of the innermost loop, once the position has passed its "}":
// tests the condition (a for steps first), and goes round or leaves.
// Returns the link from where the position then stands (the "{" or the
// "}"), or null when the run keeps no records.
CLink* EndLoopPass(CScriptRun& run);

// ---- if and else, which the executor runs in line ---------------------------
// if and else, and the second test after a for step, use the exact test;
// entering a loop and the first test at the end of a pass truncate first, so
// while(0.5) does not run.
inline bool ExactTrue(double v) { return v != 0.0; }
inline bool TruncatedTrue(double v) { return TruncateToInt32(v) != 0; }

// Where a branch not taken goes on depends on the statement alone, so it is
// searched for once (into record.skipTo), the first time the branch is
// skipped.
[[gnu::noinline]] void FindBranchSkipOf(CScriptRun& run, CStatementRecord& record);
inline void SkipBranch(CScriptRun& run, CStatementRecord& record) {
    if (record.skipTo < 0) FindBranchSkipOf(run, record);
    run.Top().m_pos = record.skipTo;
}

// After the condition (an else's, when it has one): the function's flag and
// the branch.
inline void TakeIf(CScriptRun& run, CStatementRecord& record, double condition) {
    const bool taken = ExactTrue(condition);
    run.Top().m_branchTaken = taken;
    if (!taken) SkipBranch(run, record);
}

inline void TakeElse(CScriptRun& run, CStatementRecord& record, bool hasCondition, double condition) {
    if (hasCondition && !ExactTrue(condition)) {
        SkipBranch(run, record);  // a failed else-if leaves the flag alone
        return;
    }
    CFrame& frame = run.Top();
    frame.m_branchTaken = !frame.m_branchTaken;
    if (!frame.m_branchTaken) SkipBranch(run, record);
}

// if and else, run in line from their record (ERecordOp): the position
// already past the ")".
inline double ConditionOf(CScriptRun& run, const CStatementRecord& record) {
    return record.condition ? run.TestValue(*record.condition) : run.Evaluate(record.conditionText).value;
}

inline void RunIf(CScriptRun& run, CStatementRecord& record) {
    if (!record.hasCondition) run.Fail(kMsgIfSyntax);
    TakeIf(run, record, ConditionOf(run, record));
}

inline void RunElse(CScriptRun& run, CStatementRecord& record) {
    const bool hasCondition = record.hasCondition;
    TakeElse(run, record, hasCondition, hasCondition ? ConditionOf(run, record) : 0.0);
}

// Built-in commands (builtins.cpp).
void RunPrint(CScriptRun& run, const CArgs& args);
void RunMessage(CScriptRun& run, const CArgs& args);
void RunWait(CScriptRun& run, const CArgs& args);
void RunPenUp(CScriptRun& run, const CArgs& args);
void RunPenDown(CScriptRun& run, const CArgs& args);
void RunSetStepSize(CScriptRun& run, const CArgs& args);
void RunAddAngle(CScriptRun& run, const CArgs& args);
void RunPlim(CScriptRun& run, const CArgs& args);

// Joystick statements (joystick.cpp).
void RunJoyGetNumDevs(CScriptRun& run, const CArgs& args);
void RunJoyGetKeyCode(CScriptRun& run, const CArgs& args);

// print's number form: C's %g with six significant digits, exponent written
// with a sign and at least three digits (1.23457e+006, 1e-005).
std::string FormatPrintNumber(double value);

// Deepest nesting of script function calls before the run is stopped.
inline constexpr int32_t kMaxCallDepth = 100000;
