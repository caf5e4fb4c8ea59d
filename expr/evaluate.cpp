// evaluate.cpp: computing the value of an infix expression.
//
// The postfix tokens run on a stack of doubles that starts with one 0.0. That
// bottom value is the whole story of unary minus: "-5" is 0 - 5, "2 * -3" is
// (0 * 2) - 3, and an operator that finds nothing but its right operand on
// the stack is the fault "unary operators are not supported".
#include "expr/evaluate.h"

#include "expr/operand.h"
#include "model/numconv.h"
#include "script/messages.h"

namespace {

enum class COp { Add, Sub, Mul, Div, Or, And, NotEqual, Xor, Less, Greater, LessEq, GreaterEq, Equal, Unknown };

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
bool ApplyTest(COp op, T l, T r, double& out) {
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
bool ApplyInt(COp op, double left, double right, double& out) {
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
bool ApplyReal(COp op, double l, double r, double& out) {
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

}  // namespace

CValue CEvaluator::Evaluate(std::string_view expression) {
    TokenizeExpression({expression, Text().Encoding()}, m_tokens);
    const int32_t kind = ExpressionKindOfTokens(*this, expression, m_tokens);
    const bool integerMode = kind == kKindInt;
    TokensToPostfix(m_tokens, m_postfix, m_operators);

    std::vector<double>& stack = m_values;
    stack.assign(1, 0.0);
    for (std::string_view t : m_postfix) {
        if (IsOperandStart(static_cast<unsigned char>(t[0]))) {
            stack.push_back(RealValueOf(*this, t));
            continue;
        }
        const double right = stack.back();
        stack.pop_back();
        if (stack.empty()) Fail(kMsgUnary);
        const double left = stack.back();
        stack.pop_back();
        const COp op = OperatorOf(t);
        if (op == COp::Unknown) Fail(kMsgBadExpression);
        double result = 0.0;
        const bool ok = integerMode ? ApplyInt(op, left, right, result) : ApplyReal(op, left, right, result);
        if (!ok) Fail(kMsgDivZero);
        stack.push_back(result);
    }
    return {kind, stack.back()};
}

std::string_view ExpressionFault(const CTextView& expression) {
    int32_t depth = 1;  // the bottom 0.0
    for (std::string_view t : ToPostfix(expression)) {
        if (IsOperandStart(static_cast<unsigned char>(t[0]))) {
            ++depth;
            continue;
        }
        if (--depth == 0) return kMsgUnary;
        if (OperatorOf(t) == COp::Unknown) return kMsgBadExpression;
    }
    return {};
}

void CEvaluator::AssignExpression(std::string_view name, std::string_view expression) {
    const CValue v = Evaluate(expression);
    if (v.kind == kKindInt) AssignInt(name, TruncateToInt32(v.value));
    else AssignReal(name, v.value);
}
