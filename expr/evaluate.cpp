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

namespace {

enum class COp : uint8_t { Add, Sub, Mul, Div, Or, And, NotEqual, Xor, Less, Greater, LessEq, GreaterEq, Equal, Unknown };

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

inline double Bool(bool b) { return b ? 1.0 : 0.0; }

// The logical and comparison operators, alike in both modes but for the type
// of the operands they compare. Returns false for any other operator.
template <typename T>
[[gnu::always_inline]] inline bool ApplyTest(COp op, T l, T r, double& out) {
    switch (op) {
        case COp::Or: out = Bool(l != 0 || r != 0); return true;
        case COp::And: out = Bool(l != 0 && r != 0); return true;
        case COp::NotEqual: out = Bool(l != r); return true;
        case COp::Less: out = Bool(l < r); return true;
        case COp::Greater: out = Bool(l > r); return true;
        case COp::LessEq: out = Bool(l <= r); return true;
        case COp::GreaterEq: out = Bool(l >= r); return true;
        case COp::Equal: out = Bool(l == r); return true;
        default: return false;
    }
}

// Integer mode: both operands truncated to 32 bits, arithmetic wraps around.
// Returns false for a division by zero.
[[gnu::always_inline]] inline bool ApplyInt(COp op, double left, double right, double& out) {
    const int32_t l = TruncateToInt32(left);
    const int32_t r = TruncateToInt32(right);
    const int64_t l64 = l, r64 = r;
    switch (op) {
        case COp::Add: out = WrapInt32(l64 + r64); return true;
        case COp::Sub: out = WrapInt32(l64 - r64); return true;
        case COp::Mul: out = WrapInt32(l64 * r64); return true;
        case COp::Div:
            if (r == 0) return false;
            out = WrapInt32(l64 / r64);  // INT32_MIN / -1 wraps to INT32_MIN
            return true;
        case COp::Xor: out = l ^ r; return true;
        default: ApplyTest(op, l, r, out); return true;
    }
}

// Real mode works on the doubles; only "~" truncates. Comparisons follow the
// floating-point rules: NaN compares false, differs from everything, and
// counts as not zero.
[[gnu::always_inline]] inline bool ApplyReal(COp op, double l, double r, double& out) {
    switch (op) {
        case COp::Add: out = l + r; return true;
        case COp::Sub: out = l - r; return true;
        case COp::Mul: out = l * r; return true;
        case COp::Div:
            if (r == 0.0) return false;
            out = l / r;
            return true;
        case COp::Xor: out = TruncateToInt32(l) ^ TruncateToInt32(r); return true;
        default: ApplyTest(op, l, r, out); return true;
    }
}

inline bool IsOperandStart(unsigned char b) { return (b >= '0' && b <= '9') || ClassOf(b) == 4; }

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
        if (IsOperandStart(static_cast<unsigned char>(t[0]))) {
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

inline bool IsOperandStep(const CExprStep& step) { return step.op == kOpNumber || step.op == kOpName; }

// Most expressions a script runs are one operand (a = b) or one operator
// between two operands (k - 1, k < 2). They are evaluated straight from
// their steps: with the bottom 0.0 under them, the stack would give the same.
enum : uint8_t { kShapeStack = 0, kShapeOperand, kShapeBinary };

int32_t CEvaluator::Compile(std::string_view expression) {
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
    if (e.count == 1 && IsOperandStep(steps[0])) e.shape = kShapeOperand;
    if (e.count == 3 && IsOperandStep(steps[0]) && IsOperandStep(steps[1]) && steps[2].op < kOpNumber)
        e.shape = kShapeBinary;
    e.kindOfFirst = e.kindName >= 0 && e.count > 0 && steps[0].op == kOpName && steps[0].name == e.kindName;
    m_compiled.push_back(e);
    return static_cast<int32_t>(m_compiled.size()) - 1;
}

inline double CEvaluator::OperandValue(const CExprStep& step) const {
    if (step.op == kOpNumber) return step.number;
    const CVariable* v = FindVariable(step.name);
    return v ? v->AsReal() : 0.0;
}

CValue CEvaluator::EvaluateCompiled(const CCompiledExpr& e) {
    const CExprStep* steps = m_steps.data() + e.first;
    // The kind is decided before anything is computed; when the deciding
    // variable is also the first operand, one lookup gives both.
    int32_t kind = e.kind;
    double first = 0.0;
    if (e.kindOfFirst) {
        const CVariable* v = FindVariable(e.kindName);
        kind = v ? v->kind : kKindNone;
        first = v ? v->AsReal() : 0.0;
    } else {
        if (e.kindName >= 0) {
            const CVariable* v = FindVariable(e.kindName);
            kind = v ? v->kind : kKindNone;
        }
        if (e.shape != kShapeStack) first = OperandValue(steps[0]);
    }
    switch (e.shape) {
        case kShapeOperand: return {kind, first};
        case kShapeBinary: {
            const double right = OperandValue(steps[1]);
            const COp op = static_cast<COp>(steps[2].op);
            double result = 0.0;
            const bool ok = kind == kKindInt ? ApplyInt(op, first, right, result) : ApplyReal(op, first, right, result);
            if (!ok) Fail(kMsgDivZero);
            return {kind, result};
        }
        default: return EvaluateOnStack(e, kind);
    }
}

CValue CEvaluator::EvaluateOnStack(const CCompiledExpr& e, int32_t kind) {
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
                const bool ok = integerMode ? ApplyInt(op, *top, right, *top) : ApplyReal(op, *top, right, *top);
                if (!ok) Fail(kMsgDivZero);
            }
        }
    }
    return {kind, *top};
}

CValue CEvaluator::Evaluate(std::string_view expression) {
    // Compiled at the end of the run's lists and dropped again afterwards.
    const size_t steps = m_steps.size();
    const CValue v = EvaluateCompiled(Compile(expression));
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
