// evaluate.h: the evaluator layer of the run object.
//
// CEvaluator adds to the run's shared state the scratch lists that
// evaluating an expression needs. They belong to the run, not to a thread:
// two runs evaluate side by side without touching each other's lists, and a
// run evaluates one expression at a time, since expressions cannot call
// functions.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "expr/tokens.h"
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

class CEvaluator : public CRunState {
public:
    // The value of an infix expression; faults are reported at the top
    // frame's position.
    CValue Evaluate(std::string_view expression);

    // Stores the value of `expression` under `name` the way assignments and
    // argument binding do: integer when the expression is an integer one,
    // real otherwise.
    void AssignExpression(std::string_view name, std::string_view expression);

private:
    CTokenList m_tokens;
    CTokenList m_postfix;
    CTokenList m_operators;
    std::vector<double> m_values;
};
