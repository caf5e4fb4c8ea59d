// run.cpp: the executor: statements, calls and the frame stack.
//
// There is no parse tree. Each time the position reaches a statement, its
// record tells what it is: an assignment, a built-in or a call of a script
// function. A call pushes a frame and the loop simply goes on
// in it; the end of a body pops the frame and the caller goes on where it
// stood, so script recursion never recurses in C++.
#include "exec/run.h"

#include <algorithm>

#include "exec/builtin_table.h"
#include "exec/decode.h"
#include "exec/statements.h"
#include "script/messages.h"
#include "script/scan.h"

namespace {

// Arguments are evaluated in the called function's own scope, on its frame:
// the caller's locals are out of sight, earlier parameters are in.
[[gnu::always_inline]] inline void EnterFunction(CScriptRun& run, const CCallTarget& target, const CBinding* bindings,
                                                 int32_t count) {
    run.PushFrame(target.bodyStart, target.bodyEnd);
    for (const CBinding* b = bindings; b != bindings + count; ++b) {
        if (b->given) run.AssignValue(b->name, run.Evaluate(b->expr, b->piece));
        else run.AssignInt(b->name, 0);
    }
}

// The depth check comes before the search for the function, which is
// reported at the position just past the call's ")".
[[gnu::always_inline]] inline void CallScriptFunction(CScriptRun& run, CStatementRecord& record) {
    if (run.Depth() >= kMaxCallDepth) run.Fail(kMsgCallTooDeep);
    if (!record.callee) run.FailQuotingAt(kMsgGrammarOpen, record.shape.keyword, run.Top().m_pos);
    EnterFunction(run, *record.callee, run.BindingsOf(record), record.bindCount);
    run.NoteCaller(record);
}

// Steps over the filler at the frame's position, which holds some. The
// executor tests the loop's end and the frame's end at every byte it passes,
// so the step stops where one of those tests could first come out
// differently: just past the innermost loop's "}", at the frame's end, at the
// text's end. Where the run remembers how far the filler goes, it is crossed
// in one step. Returns true when the step ended on a statement, before the
// limit, where those tests are sure to pass.
bool SkipFiller(CScriptRun& run, CFrame& frame, std::string_view text) {
    const int32_t limit = frame.m_limit;
    int32_t p = frame.m_pos + 1;
    if (run.DecodeCacheOn()) p = std::max(p, std::min(run.FillerEnd(frame.m_pos), limit));
    else
        while (p < limit && IsStatementFiller(text[static_cast<size_t>(p)])) ++p;
    frame.m_pos = p;
    return p < limit;
}

// A built-in statement, the position already past its ")": if and else in
// line, the others through their handlers.
[[gnu::always_inline]] inline void RunBuiltin(CScriptRun& run, CStatementRecord& record) {
    switch (record.op) {
        case ERecordOp::If: RunIfRecord(run, record); return;
        case ERecordOp::Else: RunElseRecord(run, record); return;
        default: BuiltinOf(record.shape.builtin).handler(run, run.ArgsOf(record)); return;
    }
}

// Runs a statement, its record in hand, at the top frame's position. An
// assignment's position still points at the statement while its expression
// is evaluated; a keyword statement's is already past its ")".
void RunRecord(CScriptRun& run, CStatementRecord& record) {
    const CStatementShape& shape = record.shape;
    if (record.op == ERecordOp::Assign) {
        run.AssignValue(record.target, run.Evaluate(record.expr, shape.expression));
        run.Top().m_pos = shape.next;
        return;
    }
    run.Top().m_pos = shape.next;
    if (record.op == ERecordOp::Call) CallScriptFunction(run, record);
    else RunBuiltin(run, record);
}

// One statement at the top frame's position, which holds no filler byte.
void RunStatement(CScriptRun& run) {
    run.SpendStatement();
    RunRecord(run, run.RecordAt(run.Top().m_pos));
}

// The record of the statement at the frame's position, once filler whose end
// the cache knows is crossed (the position moves over it): when the position
// lies below the frame's limit, so that no loop ends and no body ends here,
// and the statement has been decoded. Null otherwise.
CStatementRecord* KnownStatementHere(CScriptRun& run, CFrame& frame) {
    int32_t pos = frame.m_pos;
    if (pos >= frame.m_limit) return nullptr;
    CStatementRecord* record = run.KnownStatementAt(pos, frame.m_limit);
    frame.m_pos = pos;
    return record;
}

// Where the top frame goes on from `from`, which `link` starts from, the way
// the general step would take it: the position moves to the statement that
// runs next and its record is returned, or null leaves the rest to the
// general step. Below the frame's limit the link knows the statement, once
// it has been decoded. When the filler from `from` runs to the limit, either
// the body ends, and the frame returns to its caller, which goes on after
// its call statement (this again); or the innermost loop's pass ends, and
// the loop is tested. The frame at depth `base` never returns here: its end
// is the end of the run.
[[gnu::noinline]] CStatementRecord* GoOnPastLinks(CScriptRun& run, CLink* link, int32_t from, int32_t base) {
    for (;;) {
        CFrame& frame = run.Top();
        if (CStatementRecord* next = run.Follow(*link, from, frame.m_limit)) {
            frame.m_pos = next->shape.start;
            return next;
        }
        if (link->at < frame.m_limit) return nullptr;  // not decoded yet
        if (!frame.m_loops.empty()) {
            if (frame.m_limit != frame.m_loops.back().close + 1) return nullptr;
            // Past the "}": where the filler ends, or where the statement
            // that crossed it did.
            frame.m_pos = std::max(from, frame.m_limit);
            CheckLoopEnd(run);
            return KnownStatementHere(run, frame);  // null when it left the loop
        }
        if (run.Depth() == base) return nullptr;
        CStatementRecord& caller = run.CallerOfTop();
        run.PopFrame();
        link = &caller.fallThrough;
        from = caller.shape.next;
    }
}

// GoOnPastLinks, with its common case in line: the link leads below the
// limit to a statement it knows.
[[gnu::always_inline]] inline CStatementRecord* GoOn(CScriptRun& run, CFrame& frame, CLink* link, int32_t from,
                                                      int32_t base) {
    CStatementRecord* next = link->record;
    if (next && link->at < frame.m_limit) {
        frame.m_pos = next->shape.start;
        return next;
    }
    return GoOnPastLinks(run, link, from, base);
}

// RunRecord for a statement the cache knows, which also finds the statement
// that runs next, where the links know it (GoOn).
[[gnu::always_inline]] inline CStatementRecord* RunLinked(CScriptRun& run, CStatementRecord& record, int32_t base) {
    const CStatementShape& shape = record.shape;
    CFrame& frame = run.Top();
    switch (record.op) {
        case ERecordOp::Assign:
            if (record.expr->shape == kShapeName) run.CopyVariable(record.target, record.expr->left.name);
            else run.AssignValue(record.target, run.EvaluateCompiled(*record.expr));
            frame.m_pos = shape.next;
            return GoOn(run, frame, &record.fallThrough, shape.next, base);
        case ERecordOp::Call:
            frame.m_pos = shape.next;
            CallScriptFunction(run, record);
            return GoOn(run, run.Top(), &record.entry, run.Top().m_pos, base);
        // No built-in pushes or pops a frame; if, else, the loops and break
        // may move the position, the loops and break the limit too.
        case ERecordOp::If:
        case ERecordOp::Else:
        case ERecordOp::Handler:
            frame.m_pos = shape.next;
            RunBuiltin(run, record);
            break;
    }
    if (frame.m_pos == shape.next) return GoOn(run, frame, &record.fallThrough, shape.next, base);
    if (frame.m_pos == record.skipTo) return GoOn(run, frame, &record.skip, record.skipTo, base);
    return nullptr;
}

// The common step, once the run has been this way before: the statement the
// cache knows at the frame's position is run (KnownStatementHere), then the
// statements its links lead to. Returns false, having moved at most over
// filler, when the general step has to decide.
bool RunKnownStep(CScriptRun& run, CFrame& frame, int32_t base) {
    CStatementRecord* record = KnownStatementHere(run, frame);
    if (!record) return false;
    do {
        run.SpendStatement();
        record = RunLinked(run, *record, base);
    } while (record);
    return true;
}

// Runs statements until the frame at the current depth reaches the end of
// its body. That frame stays on the stack; every frame pushed meanwhile is
// gone again.
void Execute(CScriptRun& run) {
    const int32_t base = run.Depth();
    const int32_t textEnd = run.Text().Size();
    const std::string_view text = run.Text();
    const bool cacheOn = run.DecodeCacheOn();
    for (;;) {
        CFrame& frame = run.Top();
        if (cacheOn && RunKnownStep(run, frame, base)) continue;
        if (!frame.m_loops.empty() && frame.m_pos > frame.m_loops.back().close) {
            CheckLoopEnd(run);
            // Back at the top of the block: below the limit the rest of
            // this step is what the common step does.
            if (cacheOn && frame.m_pos < frame.m_limit) continue;
        }
        if (frame.m_pos >= frame.m_end || frame.m_pos >= textEnd) {
            if (run.Depth() == base) return;
            run.PopFrame();
            continue;
        }
        if (IsStatementFiller(text[static_cast<size_t>(frame.m_pos)]) && !SkipFiller(run, frame, text)) continue;
        RunStatement(run);
    }
}

}  // namespace

void CScriptRun::RunMain(std::string_view mainArgs) {
    // Call position 0: a script without main reports line 1.
    const CCallTarget* target = Functions().Find("main");
    if (!target) FailQuotingAt(kMsgGrammarOpen, "main", 0);
    // The arguments come from the command line, not the text: they are
    // bound once, from their text.
    std::vector<CBinding> bindings;
    PlanBindings(*target, mainArgs, false, bindings);
    EnterFunction(*this, *target, bindings.data(), static_cast<int32_t>(bindings.size()));
    PrepareCache();
    Execute(*this);
}
