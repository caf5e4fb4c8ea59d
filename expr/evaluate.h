// evaluate.h: the evaluator layer of the run object.
//
// CEvaluator adds to the run's shared state its compiled expressions and the
// scratch lists that evaluating needs. An expression is compiled from its
// text into steps: operands become numbers already converted or name ids,
// operators op codes, and a fault that the tokens alone decide (a unary
// operator, an unknown operator) a step that fails where evaluating the text
// would have failed, so that a division by zero before it still comes first.
// The rule that decides the kind is kept too: fixed by a number, or the kind
// of a named variable at the moment of evaluation. Everything belongs to the
// run, not to a thread: two runs evaluate side by side without touching each
// other's lists, and a run evaluates one expression at a time, since
// expressions cannot call functions.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "expr/operators.h"
#include "expr/tokens.h"
#include "model/numconv.h"
#include "model/state.h"

// An expression's result: its kind (decided by its first operand) and value.
struct CValue {
    int32_t kind = kKindInt;
    double value = 0.0;
};

// The fault that evaluating `expression` meets whatever the variables hold,
// unless a division by zero stops it first: the fixed message (CP932) that a
// run reports, or an empty view when there is none. The stack's depth at
// every step depends on the tokens alone, so this needs no run.
std::string_view ExpressionFault(const CTextView& expression);

// One step of a compiled expression; the op codes are private to the evaluator.
struct CExprStep {
    uint8_t op = 0;
    int32_t name = -1;    // a name operand's id
    double number = 0.0;  // a number operand's value
};

// Most expressions a script runs are one operand (a = b) or one operator
// between two operands (k - 1, k < 2). They are evaluated straight from the
// expression, their operands held in it: with the bottom 0.0 under them, the
// stack would give the same.
enum : uint8_t { kShapeStack = 0, kShapeOperand, kShapeBinary };

// An operand of those shapes: a name, or a number.
struct COperandRef {
    int32_t name = -1;  // -1: a number
    double number = 0.0;
};

struct CCompiledExpr {
    int32_t first = 0;      // the steps [first, first + count) of the run's list
    int32_t count = 0;
    int32_t kindName = -1;  // the kind is that of this variable; -1: kind is fixed
    int32_t kind = kKindInt;
    int32_t depth = 1;      // the deepest the value stack gets
    uint8_t shape = kShapeStack;
    bool kindOfFirst = false;  // the left operand is the variable that decides the kind
    COp op = COp::Unknown;     // the binary shape's operator
    COperandRef left, right;
};

class CEvaluator : public CRunState {
public:
    // The value of an infix expression, compiled again for this one
    // evaluation; faults are reported at the top frame's position.
    CValue Evaluate(std::string_view expression);

    // Compiles an expression for the run to keep; the result is its handle.
    // Compiling never fails: faults are steps that fail when reached.
    int32_t Compile(std::string_view expression);
    // The value of a compiled expression.
    CValue EvaluateCompiled(int32_t handle) { return EvaluateCompiled(m_compiled[static_cast<size_t>(handle)]); }
    // The same with the expression in hand. The kind is decided before
    // anything is computed; when the deciding variable is also the left
    // operand, one lookup gives both.
    CValue EvaluateCompiled(const CCompiledExpr& e) {
        if (e.shape == kShapeStack) return EvaluateOnStack(e);
        const CVariable* left = e.left.name >= 0 ? FindVariable(e.left.name) : nullptr;
        int32_t kind = e.kind;
        if (e.kindName >= 0) {
            const CVariable* decider = e.kindOfFirst ? left : FindVariable(e.kindName);
            kind = decider ? decider->kind : kKindNone;
        }
        if (e.shape == kShapeOperand) return {kind, RealOf(e.left, left)};
        const double l = RealOf(e.left, left);
        const double r = e.right.name >= 0 ? RealOf(e.right, FindVariable(e.right.name)) : e.right.number;
        double result = 0.0;
        const bool ok = kind == kKindInt ? ApplyInt(e.op, TruncateToInt32(l), TruncateToInt32(r), result)
                                         : ApplyReal(e.op, l, r, result);
        if (!ok) FailDivisionByZero();
        return {kind, result};
    }
    // The compiled expression when there is one (handle >= 0), else the text.
    CValue Evaluate(int32_t handle, std::string_view expression) {
        return handle >= 0 ? EvaluateCompiled(handle) : Evaluate(expression);
    }

    // Stores a value the way assignments and argument binding do: integer
    // when the expression was an integer one, real otherwise.
    void AssignValue(int32_t name, CValue v) {
        if (v.kind == kKindInt) AssignInt(name, TruncateToInt32(v.value));
        else AssignReal(name, v.value);
    }
    void AssignExpression(std::string_view name, std::string_view expression);

private:
    double OperandValue(const CExprStep& step) const;
    CValue EvaluateOnStack(const CCompiledExpr& e);
    [[noreturn]] void FailDivisionByZero() const;

    // An operand's value; `v` is the variable a name operand found, null
    // when there is none.
    static double RealOf(const COperandRef& ref, const CVariable* v) {
        if (ref.name < 0) return ref.number;
        return v ? v->AsReal() : 0.0;
    }

    CTokenList m_tokens;
    CTokenList m_postfix;
    CTokenList m_operators;
    std::vector<CExprStep> m_steps;
    std::vector<CCompiledExpr> m_compiled;
    std::vector<double> m_values;
};
