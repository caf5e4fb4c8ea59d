// operators.h: what each binary operator computes, in integer and real mode.
//
// An expression is computed in one mode throughout, decided before anything
// is computed. In integer mode both operands are truncated to 32 bits first
// and the arithmetic wraps around; real mode works on the doubles, and only
// "~" truncates. The comparisons and logical operators give 1 or 0 in both.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/numconv.h"

enum class COp : uint8_t { Add, Sub, Mul, Div, Or, And, NotEqual, Xor, Less, Greater, LessEq, GreaterEq, Equal, Unknown };

// The operator a token spells, or Unknown.
COp OperatorOf(std::string_view token);

inline double Bool(bool b) { return b ? 1.0 : 0.0; }

// The logical and comparison operators are alike in both modes but for the
// type of the operands they compare; each mode lists them in its own switch,
// so that an operator costs one jump whatever it is.
#define QP_TEST_CASES(l, r, out)                              \
    case COp::Or: out = Bool(l != 0 || r != 0); return true;  \
    case COp::And: out = Bool(l != 0 && r != 0); return true; \
    case COp::NotEqual: out = Bool(l != r); return true;      \
    case COp::Less: out = Bool(l < r); return true;           \
    case COp::Greater: out = Bool(l > r); return true;        \
    case COp::LessEq: out = Bool(l <= r); return true;        \
    case COp::GreaterEq: out = Bool(l >= r); return true;     \
    case COp::Equal: out = Bool(l == r); return true;

// Integer mode on operands already truncated. Returns false for a division
// by zero.
[[gnu::always_inline]] inline bool ApplyInt(COp op, int32_t l, int32_t r, double& out) {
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
        QP_TEST_CASES(l, r, out)
        case COp::Unknown: return true;  // never compiled into a step
    }
    return true;
}

// Real mode. Comparisons follow the floating-point rules: NaN compares
// false, differs from everything, and counts as not zero.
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
        QP_TEST_CASES(l, r, out)
        case COp::Unknown: return true;
    }
    return true;
}

#undef QP_TEST_CASES
