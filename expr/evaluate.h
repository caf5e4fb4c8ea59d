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

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "expr/operators.h"
#include "expr/tokens.h"
#include "model/numconv.h"
#include "model/stablelist.h"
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
// stack would give the same. The commonest forms, where the left operand is
// a variable that also decides the kind, have shapes of their own.
enum : uint8_t {
    kShapeStack = 0,
    kShapeOperand,     // one operand
    kShapeBinary,      // one operator
    kShapeName,        // a
    kShapeNameNumber,  // a op 1
    kShapeNameName,    // a op b
};

// An operand of those shapes: a name, or a number.
struct COperandRef {
    int32_t name = -1;  // -1: a number
    double number = 0.0;
};

class CEvaluator;
struct CCompiledExpr;
// The code that evaluates one form of expression; chosen when the
// expression is compiled, so that evaluating it tests neither its shape nor,
// for the named shapes, its operator.
using CEvaluateFn = CValue (*)(CEvaluator& evaluator, const CCompiledExpr& e);
// For the named shapes with an operator (a op 1, a op b): stores the value
// into the left operand's own variable, as `a = a op ...` would, found once
// for reading and writing; false, with nothing done, when there is no such
// variable (the assignment then creates one).
using CUpdateFn = bool (*)(CEvaluator& evaluator, const CCompiledExpr& e);

struct CCompiledExpr {
    int32_t first = 0;      // the steps [first, first + count) of the run's list
    int32_t count = 0;
    int32_t kindName = -1;  // the kind is that of this variable; -1: kind is fixed
    int32_t kind = kKindInt;
    int32_t depth = 1;      // the deepest the value stack gets
    uint8_t shape = kShapeStack;
    COp op = COp::Unknown;  // the binary shape's operator
    COperandRef left, right;
    int32_t rightInt = 0;   // a number right operand as integer mode reads it
    CEvaluateFn evaluate = nullptr;
    CUpdateFn update = nullptr;  // null for the other shapes
};

class CEvaluator : public CRunState {
public:
    // The value of an infix expression, compiled again for this one
    // evaluation; faults are reported at the top frame's position.
    CValue Evaluate(std::string_view expression);

    // Compiles an expression for the run to keep; it stays where it is for
    // the whole run. Compiling never fails: faults are steps that fail when
    // reached.
    const CCompiledExpr* Compile(std::string_view expression);
    // The value of a compiled expression. The kind is decided before
    // anything is computed; when the deciding variable is also the left
    // operand, one lookup gives both.
    CValue EvaluateCompiled(const CCompiledExpr& e) { return e.evaluate(*this, e); }
    // `a = a op ...` for an expression with an updater: true when done.
    // The commonest, a sum of two variables, is compiled in line here.
    bool UpdateInPlace(const CCompiledExpr& e) {
        if (e.update == &UpdateNameName<COp::Add>) return UpdateNameName<COp::Add>(*this, e);
        return e.update(*this, e);
    }
    // EvaluateCompiled with the commonest form of each place computed in
    // line, without a call: `i < n` for a test, `k - 1` for an assignment.
    [[gnu::always_inline]] double TestValue(const CCompiledExpr& e) {
        if (e.evaluate == &EvaluateNameNumber<COp::Less>) return EvaluateNameNumber<COp::Less>(*this, e).value;
        return EvaluateCompiled(e).value;
    }
    [[gnu::always_inline]] CValue AssignedValue(const CCompiledExpr& e) {
        if (e.evaluate == &EvaluateNameNumber<COp::Sub>) return EvaluateNameNumber<COp::Sub>(*this, e);
        return EvaluateCompiled(e);
    }
    // The compiled expression when there is one, else the text.
    CValue Evaluate(const CCompiledExpr* compiled, std::string_view expression) {
        return compiled ? EvaluateCompiled(*compiled) : Evaluate(expression);
    }

    // Stores a value the way assignments and argument binding do: integer
    // when the expression was an integer one, real otherwise.
    [[gnu::always_inline]] void AssignValue(int32_t name, CValue v) {
        if (v.kind == kKindInt) AssignInt(name, TruncateToInt32(v.value));
        else AssignReal(name, v.value);
    }
    void AssignExpression(std::string_view name, std::string_view expression);
    // A variable's value as real mode reads it; 0 for none.
    static double RealValueOf(const CVariable* v) { return RealOf(v); }
    // The assignment `name = source` of one variable to another, the
    // commonest there is: what AssignValue of the expression would store,
    // without evaluating it.
    void CopyVariable(int32_t name, int32_t source) {
        const CVariable* v = FindVariable(source);
        if (v && v->kind == kKindInt) AssignInt(name, v->intValue);
        else AssignReal(name, v ? v->realValue : 0.0);
    }

private:
    double OperandValue(const CExprStep& step) const;
    CValue EvaluateOnStack(const CCompiledExpr& e);
    [[noreturn]] void FailDivisionByZero() const;
    // The evaluators the compiler chooses from (evaluate.cpp).
    static CEvaluateFn EvaluatorOf(const CCompiledExpr& e);
    static CUpdateFn UpdaterOf(const CCompiledExpr& e);
    static CValue EvaluateStack(CEvaluator& ev, const CCompiledExpr& e) { return ev.EvaluateOnStack(e); }
    static CValue EvaluateSimpleShape(CEvaluator& ev, const CCompiledExpr& e) { return ev.EvaluateSimple(e); }
    static CValue EvaluateName(CEvaluator& ev, const CCompiledExpr& e);
    template <COp op>
    static CValue EvaluateNameNumber(CEvaluator& ev, const CCompiledExpr& e);
    template <COp op>
    static CValue EvaluateNameName(CEvaluator& ev, const CCompiledExpr& e);
    template <COp op>
    static bool UpdateNameNumber(CEvaluator& ev, const CCompiledExpr& e);
    template <COp op>
    static bool UpdateNameName(CEvaluator& ev, const CCompiledExpr& e);
    // Stores an operation's value into the variable `v`, found for `name`.
    void StoreInto(CVariable& v, bool global, int32_t name, CValue value) {
        if (value.kind == kKindInt) StoreFoundInt(v, global, name, TruncateToInt32(value.value));
        else StoreFoundReal(v, global, name, value.value);
    }
    // The named shapes' evaluators and updaters, by operator.
    struct CNamedEvaluators {
        std::array<CEvaluateFn, static_cast<size_t>(COp::Unknown)> nameNumber, nameName;
        std::array<CUpdateFn, static_cast<size_t>(COp::Unknown)> updateNameNumber, updateNameName;
    };
    template <size_t... ops>
    static constexpr CNamedEvaluators NamedEvaluators(std::index_sequence<ops...>);
    static const CNamedEvaluators& Named();

    // A variable's kind and value as an operand reads them; `v` is null when
    // there is no such variable.
    static int32_t KindOf(const CVariable* v) { return v ? v->kind : kKindNone; }
    // The kind an expression computes in: fixed, or its deciding variable's.
    int32_t KindOf(const CCompiledExpr& e) const { return e.kindName >= 0 ? KindOf(FindVariable(e.kindName)) : e.kind; }
    static double RealOf(const CVariable* v) { return v ? v->AsReal() : 0.0; }
    double RealOf(const COperandRef& ref) const { return ref.name < 0 ? ref.number : RealOf(FindVariable(ref.name)); }
    // The value integer mode reads from a variable: what TruncateToInt32
    // makes of RealOf, without the round trip through double for an integer.
    static int32_t IntOf(const CVariable* v) {
        if (!v) return 0;
        return v->kind == kKindInt ? v->intValue : TruncateToInt32(v->realValue);
    }

    // One operator in the mode `kind` decides.
    CValue Apply(COp op, int32_t kind, double l, double r) const {
        if (kind == kKindInt) return ApplyIntegers(op, TruncateToInt32(l), TruncateToInt32(r));
        double result = 0.0;
        if (!ApplyReal(op, l, r, result)) FailDivisionByZero();
        return {kind, result};
    }
    CValue ApplyIntegers(COp op, int32_t l, int32_t r) const {
        double result = 0.0;
        if (!ApplyInt(op, l, r, result)) FailDivisionByZero();
        return {kKindInt, result};
    }

    // The one-operand and one-operator shapes in any other form.
    CValue EvaluateSimple(const CCompiledExpr& e) const {
        const int32_t kind = KindOf(e);
        if (e.shape == kShapeOperand) return {kind, RealOf(e.left)};
        return Apply(e.op, kind, RealOf(e.left), RealOf(e.right));
    }

    CTokenList m_tokens;
    CTokenList m_postfix;
    CTokenList m_operators;
    std::vector<CExprStep> m_steps;
    CStableList<CCompiledExpr> m_compiled;
    std::vector<double> m_values;
};

// The named shapes with the operator fixed, here so that the stepping loop
// can run the commonest in line. Integer mode is decided by the left operand
// being an integer variable, whose value is then its integer.
inline CValue CEvaluator::EvaluateName(CEvaluator& ev, const CCompiledExpr& e) {
    const CVariable* v = ev.FindVariable(e.left.name);
    return {KindOf(v), RealOf(v)};
}

template <COp op>
inline CValue CEvaluator::EvaluateNameNumber(CEvaluator& ev, const CCompiledExpr& e) {
    const CVariable* v = ev.FindVariable(e.left.name);
    if (v && v->kind == kKindInt) return ev.ApplyIntegers(op, v->intValue, e.rightInt);
    return ev.Apply(op, KindOf(v), RealOf(v), e.right.number);
}

template <COp op>
inline CValue CEvaluator::EvaluateNameName(CEvaluator& ev, const CCompiledExpr& e) {
    const CVariable* v = ev.FindVariable(e.left.name);
    const CVariable* w = ev.FindVariable(e.right.name);
    if (v && v->kind == kKindInt) return ev.ApplyIntegers(op, v->intValue, IntOf(w));
    return ev.Apply(op, KindOf(v), RealOf(v), RealOf(w));
}

// The same computations, the left variable found once for reading and
// writing: what the assignment would store there after evaluating.
template <COp op>
inline bool CEvaluator::UpdateNameNumber(CEvaluator& ev, const CCompiledExpr& e) {
    bool global = false;
    CVariable* v = ev.FindVariableToStore(e.left.name, global);
    if (!v) return false;
    if (v->kind == kKindInt) ev.StoreInto(*v, global, e.left.name, ev.ApplyIntegers(op, v->intValue, e.rightInt));
    else ev.StoreInto(*v, global, e.left.name, ev.Apply(op, v->kind, v->realValue, e.right.number));
    return true;
}

template <COp op>
inline bool CEvaluator::UpdateNameName(CEvaluator& ev, const CCompiledExpr& e) {
    bool global = false;
    CVariable* v = ev.FindVariableToStore(e.left.name, global);
    if (!v) return false;
    const CVariable* w = ev.FindVariable(e.right.name);
    if (v->kind == kKindInt) ev.StoreInto(*v, global, e.left.name, ev.ApplyIntegers(op, v->intValue, IntOf(w)));
    else ev.StoreInto(*v, global, e.left.name, ev.Apply(op, v->kind, v->realValue, RealOf(w)));
    return true;
}

