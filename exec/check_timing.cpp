// check_timing.cpp: the warnings on what happens between statements: the
// turtle moves only while a script waits, and a global loop counter is the
// same variable in every function that counts with it.
#include <algorithm>

#include "exec/builtin_table.h"
#include "exec/checker.h"
#include "expr/operand.h"
#include "script/scan.h"

namespace checker {

namespace {

bool IsConstantZero(std::string_view expression) {
    const std::string_view trimmed = TrimView(expression);
    return IsNumberText(trimmed) && ParseNumberText(trimmed) == 0 &&
           trimmed.find_first_not_of("0.") == std::string_view::npos;
}

// The statements a run may pass more than once, or not at all, or that wait.
bool EndsStraightLine(const CStep& step) {
    if (step.shape.kind == EStatementKind::Call) return true;  // the function may wait
    if (step.shape.kind != EStatementKind::Builtin) return false;
    switch (step.shape.builtin) {
        case EBuiltin::Wait: case EBuiltin::If: case EBuiltin::Else: case EBuiltin::For:
        case EBuiltin::While: case EBuiltin::Break: return true;
        default: return false;
    }
}

}  // namespace

// W109. A step size the next setStepSize replaces before any wait never
// moves the turtle. Only in straight-line code: a brace between the two
// statements, or a statement that may wait or jump, ends the pair.
void CChecker::NoteTiming(const CStep& step, int32_t previousEnd) {
    const std::string_view between = Text().substr(static_cast<size_t>(previousEnd),
                                                   static_cast<size_t>(std::max(step.shape.start - previousEnd, 0)));
    if (between.find_first_of("{}") != std::string_view::npos || EndsStraightLine(step)) {
        m_unwaitedStep = nullptr;
        return;
    }
    if (step.shape.kind != EStatementKind::Builtin || step.shape.builtin != EBuiltin::SetStepSize) return;
    if (step.args.empty() || TrimView(step.args[0]).empty()) return;  // does nothing (W101)
    const CStep* earlier = m_unwaitedStep;
    m_unwaitedStep = &step;
    // Stopping the turtle before setting it off again is no loss, nor is
    // setting the same step twice.
    if (!earlier || IsConstantZero(earlier->args[0]) || TrimView(earlier->args[0]) == TrimView(step.args[0])) return;
    const std::string set = "setStepSize(" + ShownLine(TrimView(earlier->args[0])) + ")";
    Warn(step.shape.start, "W109: " + set + " on line " + std::to_string(LineOf(earlier->shape.start)) +
                               " is replaced here before any wait, so the turtle never moves at that step: it moves "
                               "only while the script waits; put a wait(time) after " + set);
}

// The globals each body's for loops count with, and with them those of the
// functions it calls, to any depth.
void CChecker::GatherCounters(std::vector<CBody>& bodies) {
    for (CBody& body : bodies)
        for (const CStep& step : body.steps) {
            std::string_view name, expression;
            if (step.shape.kind == EStatementKind::Builtin && step.shape.builtin == EBuiltin::For &&
                !step.args.empty() && SplitAtEquals(step.args[0], name, expression) && IsGlobal(name))
                body.globalCounters.insert(name);
        }
    for (bool grew = true; grew;) {
        grew = false;
        for (CBody& body : bodies)
            for (const CStep& step : body.steps) {
                if (step.shape.kind != EStatementKind::Call) continue;
                const auto callee = m_bodyOf.find(m_run.Functions().Find(step.shape.keyword));
                if (callee == m_bodyOf.end() || callee->second == &body) continue;
                for (const std::string_view name : callee->second->globalCounters)
                    grew |= body.globalCounters.insert(name).second;
            }
    }
}

// W110. A call inside a for loop over a global, to a function that counts
// with the same global, leaves the loop's counter where the callee's loop
// ended.
void CChecker::WarnSharedCounter(const CStep& step, const CBody& callee) {
    for (const COpenLoop& loop : m_loops) {
        if (loop.counter.empty() || !IsGlobal(loop.counter) || callee.globalCounters.count(loop.counter) == 0)
            continue;
        const std::string name = Quoted(loop.counter);
        const std::string function = ShownLine(step.shape.keyword);
        Warn(step.shape.start, "W110: the loop on line " + std::to_string(LineOf(loop.start)) +
                                   " counts with the global " + name + ", and " + function +
                                   ", called inside it, also counts with " + name +
                                   " in a for loop, so each call moves this loop's counter; give one of the two "
                                   "loops a counter of its own");
        return;
    }
}

}  // namespace checker
