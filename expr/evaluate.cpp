// evaluate.cpp: computing the value of an infix expression.
//
// The postfix tokens run on a stack of doubles that starts with one 0.0. That
// bottom value is the whole story of unary minus: "-5" is 0 - 5, "2 * -3" is
// (0 * 2) - 3, and an operator that finds nothing but its right operand on
// the stack is the fault "unary operators are not supported".
#include "expr/evaluate.h"

#include <algorithm>

#include "expr/operand.h"
#include "model/numconv.h"
#include "script/messages.h"

COp OperatorOf(std::string_view t) {
    if (t.size() == 2) {
        if (t == "<=") return COp::LessEq;
        if (t == ">=") return COp::GreaterEq;
        if (t == "==") return COp::Equal;
        return COp::Unknown;
    }
    if (t.size() != 1) return COp::Unknown;
    switch (t[0]) {
        case '+': return COp::Add;
        case '-': return COp::Sub;
        case '*': return COp::Mul;
        case '/': return COp::Div;
        case '|': return COp::Or;
        case '&': return COp::And;
        case '!': return COp::NotEqual;
        case '~': return COp::Xor;
        case '<': return COp::Less;
        case '>': return COp::Greater;
        default: return COp::Unknown;
    }
}

namespace {

// Walks postfix tokens the way evaluating them moves the value stack, whose
// depth at every step follows from the tokens alone: `operand(token, depth)`
// for each operand, with the depth after it, `op(COp)` for each operator.
// Stops at the fault the tokens decide, if any, and returns its message (or
// an empty view): an operator that finds nothing but its right operand on
// the stack, or an unknown operator.
template <typename FOperand, typename FOperator>
std::string_view WalkPostfix(const CTokenList& postfix, FOperand operand, FOperator op) {
    int32_t depth = 1;  // the bottom 0.0
    for (std::string_view t : postfix) {
        if (IsOperandToken(t)) {
            operand(t, ++depth);
            continue;
        }
        if (--depth == 0) return kMsgUnary;
        const COp o = OperatorOf(t);
        if (o == COp::Unknown) return kMsgBadExpression;
        op(o);
    }
    return {};
}

}  // namespace

// The op codes of the steps: the operators are those of COp.
enum : uint8_t { kOpNumber = 100, kOpName, kOpFailUnary, kOpFailBad };

namespace {

inline bool IsOperandStep(const CExprStep& step) { return step.op == kOpNumber || step.op == kOpName; }

COperandRef OperandRefOf(const CExprStep& step) {
    if (step.op == kOpName) return {step.name, 0.0};
    return {-1, step.number};
}

}  // namespace

const CCompiledExpr* CEvaluator::Compile(std::string_view expression) {
    TokenizeExpression({expression, Text().Encoding()}, m_tokens);
    CCompiledExpr e;
    e.first = static_cast<int32_t>(m_steps.size());
    if (const std::string_view* decider = KindDecidingToken(m_tokens)) {
        if (IsNumberText(*decider)) e.kind = NumberExpressionKind(expression);
        else e.kindName = Names().Intern(*decider);
    }
    TokensToPostfix(m_tokens, m_postfix, m_operators);
    // Nothing after a fault is ever reached.
    const std::string_view fault = WalkPostfix(
        m_postfix,
        [&](std::string_view t, int32_t depth) {
            if (IsNumberText(t)) m_steps.push_back({kOpNumber, -1, ParseNumberText(t)});
            else m_steps.push_back({kOpName, Names().Intern(t), 0.0});
            e.depth = std::max(e.depth, depth);
        },
        [&](COp op) { m_steps.push_back({static_cast<uint8_t>(op)}); });
    if (fault == kMsgUnary) m_steps.push_back({kOpFailUnary});
    else if (fault == kMsgBadExpression) m_steps.push_back({kOpFailBad});
    e.count = static_cast<int32_t>(m_steps.size()) - e.first;
    const CExprStep* steps = m_steps.data() + e.first;
    if (e.count == 1 && IsOperandStep(steps[0])) {
        e.shape = kShapeOperand;
        e.left = OperandRefOf(steps[0]);
    }
    if (e.count == 3 && IsOperandStep(steps[0]) && IsOperandStep(steps[1]) && steps[2].op < kOpNumber) {
        e.shape = kShapeBinary;
        e.left = OperandRefOf(steps[0]);
        e.right = OperandRefOf(steps[1]);
        e.op = static_cast<COp>(steps[2].op);
    }
    // The kind decided by the left operand, a variable: one lookup gives both.
    if (e.shape != kShapeStack && e.kindName >= 0 && e.left.name == e.kindName) {
        if (e.shape == kShapeOperand) e.shape = kShapeName;
        else e.shape = e.right.name < 0 ? kShapeNameNumber : kShapeNameName;
    }
    if (e.shape == kShapeNameNumber) e.rightInt = TruncateToInt32(e.right.number);
    e.evaluate = EvaluatorOf(e);
    e.update = UpdaterOf(e);
    return &m_compiled.push_back(e);
}

template <size_t... ops>
constexpr CEvaluator::CNamedEvaluators CEvaluator::NamedEvaluators(std::index_sequence<ops...>) {
    return {{&EvaluateNameNumber<static_cast<COp>(ops)>...},
            {&EvaluateNameName<static_cast<COp>(ops)>...},
            {&UpdateNameNumber<static_cast<COp>(ops)>...},
            {&UpdateNameName<static_cast<COp>(ops)>...}};
}

const CEvaluator::CNamedEvaluators& CEvaluator::Named() {
    static constexpr CNamedEvaluators kNamed =
        NamedEvaluators(std::make_index_sequence<static_cast<size_t>(COp::Unknown)>());
    return kNamed;
}

CUpdateFn CEvaluator::UpdaterOf(const CCompiledExpr& e) {
    if (e.shape == kShapeNameNumber) return Named().updateNameNumber[static_cast<size_t>(e.op)];
    if (e.shape == kShapeNameName) return Named().updateNameName[static_cast<size_t>(e.op)];
    return nullptr;
}

CEvaluateFn CEvaluator::EvaluatorOf(const CCompiledExpr& e) {
    switch (e.shape) {
        case kShapeName: return &EvaluateName;
        case kShapeNameNumber: return Named().nameNumber[static_cast<size_t>(e.op)];
        case kShapeNameName: return Named().nameName[static_cast<size_t>(e.op)];
        case kShapeOperand:
        case kShapeBinary: return &EvaluateSimpleShape;
        default: return &EvaluateStack;
    }
}

inline double CEvaluator::OperandValue(const CExprStep& step) const {
    return step.op == kOpNumber ? step.number : RealOf(FindVariable(step.name));
}

void CEvaluator::FailDivisionByZero() const { Fail(kMsgDivZero); }

CValue CEvaluator::EvaluateOnStack(const CCompiledExpr& e) {
    const int32_t kind = KindOf(e);
    const bool integerMode = kind == kKindInt;
    if (m_values.size() < static_cast<size_t>(e.depth)) m_values.resize(static_cast<size_t>(e.depth));
    double* top = m_values.data();
    *top = 0.0;
    const CExprStep* step = m_steps.data() + e.first;
    for (const CExprStep* end = step + e.count; step != end; ++step) {
        switch (step->op) {
            case kOpNumber:
            case kOpName: *++top = OperandValue(*step); break;
            case kOpFailUnary: Fail(kMsgUnary);
            case kOpFailBad: Fail(kMsgBadExpression);
            default: {
                const double right = *top--;
                const COp op = static_cast<COp>(step->op);
                const bool ok = integerMode
                                    ? ApplyInt(op, TruncateToInt32(*top), TruncateToInt32(right), *top)
                                    : ApplyReal(op, *top, right, *top);
                if (!ok) FailDivisionByZero();
            }
        }
    }
    return {kind, *top};
}

CValue CEvaluator::Evaluate(std::string_view expression) {
    // Compiled at the end of the run's lists and dropped again afterwards.
    const size_t steps = m_steps.size();
    const CValue v = EvaluateCompiled(*Compile(expression));
    m_steps.resize(steps);
    m_compiled.pop_back();
    return v;
}

std::string_view ExpressionFault(const CTextView& expression) {
    return WalkPostfix(ToPostfix(expression), [](std::string_view, int32_t) {}, [](COp) {});
}

void CEvaluator::AssignExpression(std::string_view name, std::string_view expression) {
    AssignValue(Names().Intern(name), Evaluate(expression));
}
