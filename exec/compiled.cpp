// compiled.cpp: compiling statements into records, and the cache that keeps them.
//
// The cache is a flat array with one entry per text offset, so finding a
// statement's record is one load: no hashing, no search. An offset where
// filler stands can never start a statement, so its entry serves to remember
// where the filler run from there ends. Records exist only for offsets where
// a statement has run, and each holds a bounded number of pieces and
// bindings, so the cache stays within a constant times the text size. With
// the cache off, the same decoding fills a scratch record at every visit and
// nothing is compiled: expressions are evaluated from their text, the way
// the statement would be without any memory of earlier visits.
#include "exec/compiled.h"

#include <algorithm>

#include "script/scan.h"

void CCompiledScript::Prepare(int32_t textSize) {
    if (m_remember) m_recordAt.Reset(static_cast<size_t>(textSize) + 1);
}

CStatementRecord& CCompiledScript::CompileAt(CEvaluator& run, int32_t pos) {
    if (!m_remember) {
        m_pieces.Reset();
        m_bindings.Reset();
        m_scratch = {};
        CompileStatement(run, pos, m_scratch);
        return m_scratch;
    }
    int32_t& entry = m_recordAt[static_cast<size_t>(pos)];
    if (entry == kNotSeen) {
        CStatementRecord record;
        CompileStatement(run, pos, record);  // a fault leaves no record behind
        m_records.push_back(record);
        entry = static_cast<int32_t>(m_records.size()) - 1 + kFirstRecord;
    }
    return RecordOfEntry(entry);
}

int32_t CCompiledScript::MeasureFiller(std::string_view text, int32_t pos) {
    int32_t end = pos;
    while (static_cast<size_t>(end) < text.size() && IsStatementFiller(text[static_cast<size_t>(end)])) ++end;
    m_recordAt[static_cast<size_t>(pos)] = kFillerEndsAt - end;
    return end;
}

// Decodes the statement, then compiles what it will evaluate and plans what
// it binds, as far as that depends on the text alone.
void CCompiledScript::CompileStatement(CEvaluator& run, int32_t pos, CStatementRecord& record) {
    CDecodeFault fault;
    if (!DecodeStatement(run.Text(), pos, record.shape, fault)) run.FailAt(fault.message, fault.offset);
    const CStatementShape& shape = record.shape;
    switch (shape.kind) {
        case EStatementKind::Assignment:
            record.target = run.Names().Intern(shape.target);
            record.expr = KeepExpression(run, shape.expression);
            if (record.expr && record.expr->shape == kShapeName) record.copyOf = record.expr->left.name;
            if (record.expr && record.expr->update && record.expr->left.name == record.target)
                record.op = ERecordOp::Update;
            break;
        case EStatementKind::Builtin: KeepArguments(run, record); break;
        case EStatementKind::Call:
            record.op = ERecordOp::Call;
            // The function table is complete before main starts, so what a
            // name calls is known once.
            record.callee = run.Functions().Find(shape.keyword);
            if (record.callee) KeepBindings(run, record);
            break;
    }
}

// A built-in's pieces, split at commas; if and else keep their condition
// apart, to run without a handler.
void CCompiledScript::KeepArguments(CEvaluator& run, CStatementRecord& record) {
    const CStatementShape& shape = record.shape;
    SplitByComma(shape.argText, m_split);
    record.argsCount = static_cast<int32_t>(m_split.size());
    record.args = m_pieces.Take(m_split.size());
    std::copy(m_split.begin(), m_split.end(), record.args);
    if (m_remember) record.argExprs = m_pieceExprs.Take(m_split.size());
    record.op = ERecordOp::Handler;
    if (shape.builtin != EBuiltin::If && shape.builtin != EBuiltin::Else) return;
    record.op = shape.builtin == EBuiltin::If ? ERecordOp::If : ERecordOp::Else;
    record.hasCondition = !m_split.empty();
    if (!record.hasCondition) return;
    record.conditionText = m_split.front();
    record.condition = KeepExpression(run, record.conditionText);
}

void CCompiledScript::KeepBindings(CEvaluator& run, CStatementRecord& record) {
    m_planned.clear();
    PlanBindings(run, *record.callee, record.shape.argText, m_remember, m_planned);
    record.bindCount = static_cast<int32_t>(m_planned.size());
    record.bindings = m_bindings.Take(m_planned.size());
    std::copy(m_planned.begin(), m_planned.end(), record.bindings);
}

// Piece i of the argument text goes to parameter i; the text is not split
// beforehand, and pieces beyond the last parameter are never looked at. var
// parameters are never bound.
void CCompiledScript::PlanBindings(CEvaluator& run, const CCallTarget& target, std::string_view argText,
                                   bool compile, std::vector<CBinding>& out) {
    CCommaPieces pieces(argText);
    const size_t first = out.size();  // this call's bindings start here: `out` is appended to
    for (const CParameter& param : target.params) {
        std::string_view piece;
        const bool given = pieces.Next(piece);
        if (param.kind != EParamKind::Arg) continue;
        CBinding& binding = out.emplace_back();
        binding.name = run.Names().Intern(param.name);
        binding.given = given;
        binding.firstOfName = std::none_of(out.begin() + static_cast<std::ptrdiff_t>(first), out.end() - 1,
                                           [&](const CBinding& earlier) { return earlier.name == binding.name; });
        if (!given) continue;
        binding.piece = piece;
        if (compile) binding.expr = run.Compile(piece);
        if (binding.expr && binding.expr->shape == kShapeName) binding.copyOf = binding.expr->left.name;
    }
}

CLoopPlan& CCompiledScript::LoopPlanOf(CStatementRecord& record, bool& fresh) {
    if (!m_remember) {
        fresh = true;
        m_scratchPlan = {};
        return m_scratchPlan;
    }
    fresh = record.loopPlan == nullptr;
    if (fresh) record.loopPlan = &m_loopPlans.push_back({});
    return *record.loopPlan;
}
