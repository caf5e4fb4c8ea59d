// frame.h: the record of one running script function.
//
// A call pushes a frame onto the run's frame stack and the end of the
// function's body pops it; nothing of a call lives on the C++ stack, so the
// depth of script recursion is bounded by the call-depth limit alone. The
// position m_pos is nearly all the control state there is; the rest is the
// function's locals, its open loops and the if/else flag, all private to one
// call (a called function starts with its own).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/varstore.h"

struct CCompiledExpr;
struct CLink;
struct CCountingPass;
struct CStatementRecord;

// An open loop. Texts are views into the prepared text, which outlives every
// frame. The expressions are also given as compiled expressions of the run
// (or null, when the run evaluates them from their text at every pass).
struct CLoopEntry {
    int32_t open = 0;             // offset of the "{" opening the loop's block
    int32_t close = 0;            // offset of its matching "}"
    std::string_view condition;   // re-tested at the end of every pass
    const CCompiledExpr* conditionExpr = nullptr;
    int32_t stepName = -1;        // the for statement's step variable; -1 for while
    std::string_view step;        // the for statement's step expression
    const CCompiledExpr* stepExpr = nullptr;
    // The executor's ways on from the end of a pass, kept with the loop
    // statement's record: to the block's first statement when the loop goes
    // round, past the "}" when it is left. Null when the run keeps no records.
    CLink* round = nullptr;
    CLink* out = nullptr;
    // A counting for's pass end (records.h), or null: the general way.
    const CCountingPass* counting = nullptr;
    // Its counter and bound (null: a number, or no such variable), as found
    // when the names' VariableMoves count was `slotsFound`.
    uint64_t slotsFound = UINT64_MAX;
    CVariable* counter = nullptr;
    bool counterGlobal = false;
    const CVariable* bound = nullptr;
};

struct CFrame {
    explicit CFrame(CNameTable* names) : m_locals(nullptr, names, EVarLayout::List) {}

    // Makes a frame of the stack ready for a new call, keeping the storage
    // of its lists so that a call allocates nothing once the stack has been
    // that deep before. `textEnd` is the size of the text the frame runs in.
    void Reset(int32_t pos, int32_t end, int32_t textEnd) {
        m_pos = pos;
        m_end = end;
        m_bodyLimit = end < textEnd ? end : textEnd;
        m_limit = m_bodyLimit;
        m_locals.ClearList();
        m_loops.clear();
        m_branchTaken = false;
    }

    // Loops open and close only through these, which keep m_limit.
    void PushLoop(const CLoopEntry& loop) {
        m_loops.push_back(loop);
        RefreshLimit();
    }
    void PopLoop() {
        m_loops.pop_back();
        RefreshLimit();
    }

    int32_t m_pos = 0;  // next statement; also the position errors report
    // The call statement that pushed the frame (none for main's), whose
    // link the run goes on by when the frame returns.
    CStatementRecord* m_caller = nullptr;
    int32_t m_end = 0;  // the "}" closing the function's body
    // The first position where the executor has more to check than the
    // statement standing there: the innermost loop's "}" + 1, the end of the
    // body or the end of the text, whichever comes first. Below it, a
    // position is inside all three.
    int32_t m_limit = 0;
    CVarTable m_locals;
    std::vector<CLoopEntry> m_loops;
    // One flag for the whole function, not one per if: the last if or else
    // executed leaves its value for the next else.
    bool m_branchTaken = false;

private:
    int32_t m_bodyLimit = 0;  // the end of the body or of the text, whichever comes first

    void RefreshLimit() {
        m_limit = m_bodyLimit;
        if (!m_loops.empty() && m_loops.back().close < m_limit) m_limit = m_loops.back().close + 1;
    }
};
