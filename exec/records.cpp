// records.cpp: decoding statements into records, and the cache that keeps them.
//
// The cache is a flat array with one entry per text offset, so finding a
// statement's record is one load: no hashing, no search. An offset where
// filler stands can never start a statement, so its entry serves to remember
// where the filler run from there ends. Records exist only
// for offsets where a statement has run, and each holds a bounded number of
// pieces and bindings, so the cache stays within a constant times the text
// size. With the cache off, the same decoding fills a scratch record at every
// visit and nothing is compiled: expressions are evaluated from their text,
// the way the statement would be without any memory of earlier visits.
#include "exec/run.h"
#include "exec/statements.h"
#include "script/messages.h"
#include "script/scan.h"

CStatementRecord& CScriptRun::DecodeAt(int32_t pos) {
    if (!m_cacheOn) {
        m_argPieces.clear();
        m_argExprs.clear();
        m_bindings.clear();
        m_scratch = {};
        Decode(pos, m_scratch);
        return m_scratch;
    }
    int32_t& entry = m_recordAt[static_cast<size_t>(pos)];
    if (entry == kNotSeen) {
        CStatementRecord record;
        Decode(pos, record);  // a fault leaves no record behind
        m_records.push_back(record);
        entry = static_cast<int32_t>(m_records.size()) - 1 + kFirstRecord;
    }
    return RecordOfEntry(entry);
}

int32_t CScriptRun::ResolveLink(CLink& link, int32_t from) {
    const bool filler = from < Text().Size() && IsStatementFiller(Text().View()[static_cast<size_t>(from)]);
    link.at = filler ? FillerEnd(from) : from;
    return link.at;
}

void CScriptRun::PrepareCache() {
    if (m_cacheOn) m_recordAt.Reset(static_cast<size_t>(Text().Size()) + 1);
}

int32_t CScriptRun::MeasureFiller(int32_t pos) {
    const std::string_view text = Text();
    int32_t end = pos;
    while (static_cast<size_t>(end) < text.size() && IsStatementFiller(text[static_cast<size_t>(end)])) ++end;
    m_recordAt[static_cast<size_t>(pos)] = kFillerEndsAt - end;
    return end;
}

void CScriptRun::Decode(int32_t pos, CStatementRecord& record) {
    CDecodeFault fault;
    if (!DecodeStatement(Text(), pos, record.shape, fault)) FailAt(fault.message, fault.offset);
    const CStatementShape& shape = record.shape;
    switch (shape.kind) {
        case EStatementKind::Assignment:
            record.target = Names().Intern(shape.target);
            record.expr = KeepExpression(shape.expression);
            if (record.expr && record.expr->shape == kShapeName) record.copyOf = record.expr->left.name;
            break;
        case EStatementKind::Builtin:
            SplitByComma(shape.argText, m_split);
            record.argsFirst = static_cast<int32_t>(m_argPieces.size());
            record.argsCount = static_cast<int32_t>(m_split.size());
            m_argPieces.insert(m_argPieces.end(), m_split.begin(), m_split.end());
            m_argExprs.resize(m_argPieces.size(), nullptr);
            record.op = ERecordOp::Handler;
            if (shape.builtin == EBuiltin::If || shape.builtin == EBuiltin::Else) {
                record.op = shape.builtin == EBuiltin::If ? ERecordOp::If : ERecordOp::Else;
                record.hasCondition = !m_split.empty();
                if (record.hasCondition) {
                    record.conditionText = m_split.front();
                    record.condition = KeepExpression(record.conditionText);
                }
            }
            break;
        case EStatementKind::Call:
            record.op = ERecordOp::Call;
            // The function table is complete before main starts, so what a
            // name calls is known once.
            record.callee = Functions().Find(shape.keyword);
            if (record.callee) {
                record.bindFirst = static_cast<int32_t>(m_bindings.size());
                PlanBindings(*record.callee, shape.argText, m_cacheOn, m_bindings);
                record.bindCount = static_cast<int32_t>(m_bindings.size()) - record.bindFirst;
            }
            break;
    }
}

// Piece i of the argument text goes to parameter i; the text is not split
// beforehand, and pieces beyond the last parameter are never looked at. var
// parameters are never bound.
void CScriptRun::PlanBindings(const CCallTarget& target, std::string_view argText, bool compile,
                              std::vector<CBinding>& out) {
    CCommaPieces pieces(argText);
    for (const CParameter& param : target.params) {
        std::string_view piece;
        const bool given = pieces.Next(piece);
        if (param.kind != EParamKind::Arg) continue;
        CBinding& binding = out.emplace_back();
        binding.name = Names().Intern(param.name);
        binding.given = given;
        if (!given) continue;
        binding.piece = piece;
        if (compile) binding.expr = Compile(piece);
    }
}

CLoopPlan& CScriptRun::LoopPlanOf(CStatementRecord& record, bool& fresh) {
    fresh = record.loopPlan < 0;
    if (!m_cacheOn) {
        m_scratchPlan = {};
        return m_scratchPlan;
    }
    if (fresh) {
        record.loopPlan = static_cast<int32_t>(m_loopPlans.size());
        m_loopPlans.emplace_back();
    }
    return m_loopPlans[static_cast<size_t>(record.loopPlan)];
}
