// run.cpp: the executor: the stepping loop, calls and returns, and runs
// that pause.
//
// There is no parse tree. Each time the position reaches a statement, its
// record tells what it is: an assignment, a built-in or a call of a script
// function. A call pushes a frame and the loop simply goes on in it; the end
// of a body pops the frame and the caller goes on where it stood, so script
// recursion never recurses in C++, and a run can stop between any two
// statements and go on later from its frames alone.
//
// One loop runs every statement, with the cache on or off. Each turn finds
// the statement at the frame's position (StatementAt), on the way handling
// the position reaching the frame's limit (ReachLimit: a loop's pass ends or
// the body returns). Where a record's link knows the statement after it,
// the position moves there without looking at the text; the links are
// remembered results, so with the cache off there are none, and the filler
// is stepped over byte by byte.
#include "exec/run.h"

#include <algorithm>

#include "exec/builtin_table.h"
#include "exec/decode.h"
#include "exec/statements.h"
#include "script/messages.h"
#include "script/scan.h"

namespace {

// ---- call and return --------------------------------------------------------

// Arguments are evaluated in the called function's own scope, on its frame:
// the caller's locals are out of sight, earlier parameters are in.
// A parameter is bound as an assignment of its argument would store it; a
// new local, the common case, is made straight in the frame's slot.
[[gnu::always_inline]] inline void Bind(CScriptRun& run, const CBinding& b) {
    if (!b.given) return run.AssignInt(b.name, 0);
    if (!b.expr) return run.AssignValue(b.name, run.Evaluate(b.piece));
    CValue value;
    if (b.copyOf >= 0) {
        // The value is read before the slot is made, which may move the list.
        const CVariable* source = run.FindVariable(b.copyOf);
        value = {source ? source->kind : kKindNone, CEvaluator::RealValueOf(source)};
        if (value.kind == kKindInt) {
            const int32_t copied = source->intValue;
            if (CVariable* slot = run.BindingSlot(b.name, b.firstOfName)) slot->SetInt(copied);
            else run.AssignInt(b.name, copied);
            return;
        }
    } else {
        value = run.EvaluateCompiled(*b.expr);
    }
    if (CVariable* slot = run.BindingSlot(b.name, b.firstOfName)) {
        if (value.kind == kKindInt) slot->SetInt(TruncateToInt32(value.value));
        else slot->SetReal(value.value);
    } else {
        run.AssignValue(b.name, value);
    }
}

[[gnu::always_inline]] inline void EnterFunction(CScriptRun& run, const CCallTarget& target, const CBinding* bindings,
                                                 int32_t count) {
    run.PushFrame(target.bodyStart, target.bodyEnd);
    for (const CBinding* b = bindings; b != bindings + count; ++b) Bind(run, *b);
}

// A call statement, the position already past its ")": the callee's frame
// is pushed and the run goes on at the start of its body, by the record's
// link there. The depth check comes before the search for the function,
// which is reported at the position just past the call's ")".
[[gnu::always_inline]] inline CLink* Call(CScriptRun& run, CStatementRecord& record) {
    if (run.Depth() >= kMaxCallDepth) run.Fail(kMsgCallTooDeep);
    if (!record.callee) run.FailQuotingAt(kMsgGrammarOpen, record.shape.keyword, run.Top().m_pos);
    try {
        EnterFunction(run, *record.callee, record.bindings, record.bindCount);
    } catch (CScriptError& error) {
        error.callLine = LineNumberAt(run.Text(), record.shape.start);
        throw;
    }
    run.NoteCaller(record);
    return &record.entry;
}

// The top frame's body has ended: the frame is popped, and its caller goes
// on past the call statement, by that statement's link.
CLink* Return(CScriptRun& run) {
    CStatementRecord& caller = run.CallerOfTop();
    run.PopFrame();
    return &caller.fallThrough;
}

// ---- finding the next statement ---------------------------------------------

// Moves the frame's position over the filler there; true when a statement
// stands at the new position, below the frame's limit. Otherwise the
// position stops at the limit (or stays past it, where a statement crossed
// it). `link`, when there is one, is the way from the position the run has
// just gone on at, and knows where the filler ends.
bool ReachStatement(CScriptRun& run, CFrame& frame, CLink* link) {
    const int32_t limit = frame.m_limit;
    int32_t p = frame.m_pos;
    if (link) {
        p = run.LinkEnd(*link, p);
    } else {
        if (p >= limit) return false;
        const std::string_view text = run.Text();
        if (run.DecodeCacheOn()) {
            p = run.Script().PastFiller(text, p);
        } else {
            if (!IsStatementFiller(text[static_cast<size_t>(p)])) return true;
            while (p < limit && IsStatementFiller(text[static_cast<size_t>(p)])) ++p;
        }
    }
    if (p < limit) {
        frame.m_pos = p;
        return true;
    }
    frame.m_pos = std::max(frame.m_pos, limit);
    return false;
}

enum class EGoOn : uint8_t { Yes, Pause, MainReturned };

// The slice's count of statements while the stepping loop runs, in a
// variable of the loop's own: spent twice in a pass of a short loop, a count
// kept in the run object would make each update wait for the one before it
// to reach memory. It goes back to the run around a built-in's handler
// (wait reads and clears it) and when the loop ends, however it ends.
class CStatementCount {
public:
    explicit CStatementCount(CScriptRun& run) : m_run(run), m_left(run.StatementsLeft()) {}
    ~CStatementCount() { m_run.SetStatementsLeft(m_left); }
    CStatementCount(const CStatementCount&) = delete;
    CStatementCount& operator=(const CStatementCount&) = delete;

    // CScriptRun::SpendStatement, on the loop's count.
    bool Spend() { return m_left-- != 0 || RunOut(); }
    template <typename F>
    void Around(F handler) {
        m_run.SetStatementsLeft(m_left);
        handler();
        m_left = m_run.StatementsLeft();
    }

private:
    [[gnu::noinline]] bool RunOut() {
        m_run.SetStatementsLeft(m_left);
        const bool goOn = m_run.OutOfStatements();
        m_left = m_run.StatementsLeft();
        return goOn;
    }

    CScriptRun& m_run;
    int64_t m_left;
};

// The end of the innermost loop's pass; a counting loop's in line.
[[gnu::always_inline]] inline CLink* EndPass(CScriptRun& run, CFrame& frame) {
    CLoopEntry& top = frame.m_loops.back();
    if (top.counting) [[likely]] {
        const ECountingEnd end = EndCountingPass(run, top);
        if (end == ECountingEnd::Round) [[likely]] {
            frame.m_pos = top.open;
            return top.round;
        }
        if (end == ECountingEnd::Leave) return LeaveLoop(frame);
    }
    return EndLoopPass(run);
}

// The position has reached the frame's limit: when it has passed the
// innermost loop's "}", the pass ends (a statement, for the budget);
// otherwise the body has ended and the frame returns, unless it is main's.
// `link` becomes the way the run goes on.
[[gnu::always_inline]] inline EGoOn ReachLimit(CScriptRun& run, CStatementCount& count, CLink*& link) {
    CFrame& frame = run.Top();
    if (!frame.m_loops.empty() && frame.m_pos > frame.m_loops.back().close) {
        if (!count.Spend()) return EGoOn::Pause;
        CLink* way = EndPass(run, frame);
        link = way ? way : run.NoLink();
        return EGoOn::Yes;
    }
    if (run.Depth() == CScriptRun::kMainDepth) return EGoOn::MainReturned;
    link = Return(run);
    return EGoOn::Yes;
}

// Where the run goes on when no link knows the statement: the statement at
// the frame's position, reached over filler, its turn spent, with the link
// that led there; or, when the position reaches the frame's limit instead
// (ReachLimit), no statement and the link the run goes on by. Its record is
// remembered with the cache on (in the link too), decoded again with it
// off, after the turn is spent, so that a pause comes before the
// statement's faults. No statement and no link: the run pauses or main has
// returned, as `stop` tells.
struct CWayOn {
    CStatementRecord* record;
    CLink* link;
};

[[gnu::always_inline]] inline CWayOn StatementAt(CScriptRun& run, CStatementCount& count, CLink* link,
                                                 EGoOn& stop) {
    CLink* known = run.DecodeCacheOn() && link != run.NoLink() ? link : nullptr;
    CFrame* frame = &run.Top();
    while (!ReachStatement(run, *frame, known)) {
        stop = ReachLimit(run, count, link);
        if (stop != EGoOn::Yes) return {nullptr, nullptr};
        frame = &run.Top();
        // After a loop's pass or a return, when the link (the loop's own,
        // or the caller's) knows the statement below the limit, the
        // stepping loop takes it the common way.
        known = nullptr;
        if (link == run.NoLink()) continue;
        if (link->record && link->at < frame->m_limit) return {nullptr, link};
        if (run.DecodeCacheOn()) known = link;
    }
    if (!count.Spend()) {
        stop = EGoOn::Pause;
        return {nullptr, nullptr};
    }
    if (!known) return {&run.RecordAt(frame->m_pos), nullptr};
    if (!known->record) known->record = &run.RecordAt(frame->m_pos);
    return {known->record, known};
}

// ---- running a statement ----------------------------------------------------

// Runs a statement at the top frame's position and returns the link by
// which the run goes on, or NoLink when it goes on elsewhere (a loop or
// break moved it). An assignment's position still points at the statement
// while its expression is evaluated; a keyword statement's is already past
// its ")". No built-in pushes or pops a frame.
[[gnu::always_inline]] inline CLink* RunRecord(CScriptRun& run, CStatementCount& count, CFrame& frame,
                                               CStatementRecord& record) {
    const CStatementShape& shape = record.shape;
    switch (record.op) {
        case ERecordOp::Assign:
            if (record.copyOf >= 0) run.CopyVariable(record.target, record.copyOf);
            else run.AssignValue(record.target, record.expr ? run.AssignedValue(*record.expr) : run.Evaluate(shape.expression));
            frame.m_pos = shape.next;
            return &record.fallThrough;
        case ERecordOp::Update:
            if (!run.UpdateInPlace(*record.expr)) run.AssignValue(record.target, run.EvaluateCompiled(*record.expr));
            frame.m_pos = shape.next;
            return &record.fallThrough;
        case ERecordOp::Call:
            frame.m_pos = shape.next;
            return Call(run, record);
        case ERecordOp::If:
            frame.m_pos = shape.next;
            RunIf(run, record);
            break;
        case ERecordOp::Else:
            frame.m_pos = shape.next;
            RunElse(run, record);
            break;
        case ERecordOp::Handler:
            frame.m_pos = shape.next;
            count.Around([&] { BuiltinOf(shape.builtin).handler(run, run.ArgsOf(record)); });
            break;
        default: __builtin_unreachable();  // spares the range check of the dispatch
    }
    if (frame.m_pos == shape.next) return &record.fallThrough;
    if (frame.m_pos == record.skipTo) return &record.skip;
    return run.NoLink();
}

// The stepping loop: runs statements until the slice's statements are
// spent, a wait asks to pause, or main's body ends. Its common turn is the
// one a link knows, below the frame's limit; every other turn, and every
// turn with the cache off (whose links never know a record), goes through
// StatementAt.
EGoOn Step(CScriptRun& run) {
    CLink* link = run.NoLink();  // a resumed run finds its way from the text
    EGoOn stop = EGoOn::Yes;
    CStatementCount count(run);
    for (;;) {
        CFrame& frame = run.Top();
        CStatementRecord* record = link->record;
        if (record && link->at < frame.m_limit) [[likely]] {
            frame.m_pos = link->at;
            if (!count.Spend()) return EGoOn::Pause;
        } else if (link->at >= frame.m_limit) {
            // The link leads past the limit (the last statement of a loop's
            // block or of a body): the pass ends or the body returns without
            // looking for a statement on the way. Only a remembered link
            // knows where it leads: with the cache off, `at` stays -1.
            frame.m_pos = std::max(frame.m_pos, frame.m_limit);
            stop = ReachLimit(run, count, link);
            if (stop != EGoOn::Yes) return stop;
            continue;
        } else {
            const CWayOn way = StatementAt(run, count, link, stop);
            if (!way.record) {
                if (!way.link) return stop;
                link = way.link;
                continue;
            }
            record = way.record;
        }
        link = RunRecord(run, count, run.Top(), *record);
    }
}

}  // namespace

void CScriptRun::StartMain(std::string_view mainArgs) {
    // Call position 0: a script without main reports line 1.
    const CCallTarget* target = Functions().Find("main");
    if (!target) FailQuotingAt(kMsgGrammarOpen, "main", 0);
    // The arguments come from the command line, not the text: they are
    // bound once, from their text.
    std::vector<CBinding> bindings;
    CCompiledScript::PlanBindings(*this, *target, mainArgs, false, bindings);
    EnterFunction(*this, *target, bindings.data(), static_cast<int32_t>(bindings.size()));
    m_script.Prepare(Text().Size());
}

CScriptRun::CPause CScriptRun::RunUntilPause(int64_t statements) {
    if (m_mainReturned) return {};
    m_statementsLeft = std::min(statements, m_runLeft);
    m_runLeft -= m_statementsLeft;
    const EGoOn end = Step(*this);
    if (end == EGoOn::MainReturned) m_mainReturned = true;
    return EndSlice({end == EGoOn::MainReturned ? EPause::MainReturned : EPause::SliceSpent});
}

// A wait asked for ends the slice whatever else did; main's end, if it came
// right after, is reported by the next call.
CScriptRun::CPause CScriptRun::EndSlice(CPause pause) {
    if (m_waitAsked) {
        m_waitAsked = false;
        m_statementsLeft = m_leftWhenWaitAsked;
        pause = {EPause::Waited, m_waitMilliseconds};
    }
    m_runLeft += m_statementsLeft;
    m_statementsLeft = 0;
    return pause;
}

// The counter has run out (it stands at -1), before the statement that
// asked ran: for a wait, or because the slice or the whole run is spent.
bool CScriptRun::OutOfStatements() {
    m_statementsLeft = 0;
    if (!m_waitAsked && m_runLeft == 0) throw CStatementBudgetSpent{};
    return false;
}

int32_t CScriptRun::ResolveLink(CLink& link, int32_t from) {
    const bool filler = from < Text().Size() && IsStatementFiller(Text().View()[static_cast<size_t>(from)]);
    link.at = filler ? FillerEnd(from) : from;
    return link.at;
}
