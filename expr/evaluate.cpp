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

// The op codes of the steps: the operators are those of COp.
enum : uint8_t { kOpNumber = 100, kOpName, kOpFailUnary, kOpFailBad };

int32_t CEvaluator::Compile(std::string_view expression) {
    TokenizeExpression({expression, Text().Encoding()}, m_tokens);
    CCompiledExpr e;
    e.first = static_cast<int32_t>(m_steps.size());
    if (const std::string_view* decider = KindDecidingToken(m_tokens)) {
        if (IsNumberText(*decider)) e.kind = NumberExpressionKind(expression);
        else e.kindName = Names().Intern(*decider);
    }
    TokensToPostfix(m_tokens, m_postfix, m_operators);
    // The stack's depth at every step follows from the tokens alone.
    int32_t depth = 1;  // the bottom 0.0
    for (std::string_view t : m_postfix) {
        if (IsOperandStart(static_cast<unsigned char>(t[0]))) {
            if (IsNumberText(t)) m_steps.push_back({kOpNumber, -1, ParseNumberText(t)});
            else m_steps.push_back({kOpName, Names().Intern(t), 0.0});
            e.depth = std::max(e.depth, ++depth);
            continue;
        }
        // Nothing after a fault is ever reached.
        if (--depth == 0) {
            m_steps.push_back({kOpFailUnary});
            break;
        }
        const COp op = OperatorOf(t);
        if (op == COp::Unknown) {
            m_steps.push_back({kOpFailBad});
            break;
        }
        m_steps.push_back({static_cast<uint8_t>(op)});
    }
    e.count = static_cast<int32_t>(m_steps.size()) - e.first;
    m_compiled.push_back(e);
    return static_cast<int32_t>(m_compiled.size()) - 1;
}

CValue CEvaluator::EvaluateCompiled(int32_t handle) {
    const CCompiledExpr& e = m_compiled[static_cast<size_t>(handle)];
    int32_t kind = e.kind;
    if (e.kindName >= 0) {
        const CVariable* v = FindVariable(e.kindName);
        kind = v ? v->kind : kKindNone;
    }
    const bool integerMode = kind == kKindInt;
    if (m_values.size() < static_cast<size_t>(e.depth)) m_values.resize(static_cast<size_t>(e.depth));
    double* top = m_values.data();
    *top = 0.0;
    const CExprStep* step = m_steps.data() + e.first;
    for (const CExprStep* end = step + e.count; step != end; ++step) {
        switch (step->op) {
            case kOpNumber: *++top = step->number; break;
            case kOpName: {
                const CVariable* v = FindVariable(step->name);
                *++top = v ? v->AsReal() : 0.0;
                break;
            }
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

void CEvaluator::AssignValue(int32_t name, CValue v) {
    if (v.kind == kKindInt) AssignInt(name, TruncateToInt32(v.value));
    else AssignReal(name, v.value);
}

void CEvaluator::AssignExpression(std::string_view name, std::string_view expression) {
    AssignValue(Names().Intern(name), Evaluate(expression));
}
