// operand.h: the kind of an expression and the value of an operand token.
#pragma once

#include <cstdint>
#include <string_view>

#include "expr/tokens.h"

class CRunState;

// A number text begins with a digit; any other operand is a name.
inline bool IsNumberText(std::string_view token) { return !token.empty() && token[0] >= '0' && token[0] <= '9'; }

// The token that decides an expression's kind, its first operand; null when
// it has none (its kind is then integer).
const std::string_view* KindDecidingToken(const CTokenList& tokens);
// The kind of an expression whose first operand is a number: real when a "."
// stands anywhere in the expression.
int32_t NumberExpressionKind(std::string_view expression);

// 1 integer, 2 real, or 0 when the first operand names no variable.
int32_t ExpressionKind(const CRunState& run, std::string_view expression);

// The same, for an expression already split into tokens in written order.
int32_t ExpressionKindOfTokens(const CRunState& run, std::string_view expression, const CTokenList& tokens);

// Value of the longest leading decimal number of a number text: digits, an
// optional "." and digits, an optional exponent (e, E, d or D, a sign,
// digits). Nothing else (hexadecimal, inf, nan) is read.
double ParseNumberText(std::string_view token);

// An operand's value: a number text, or a variable in the run's scope (0
// when there is none).
double RealValueOf(const CRunState& run, std::string_view token);
// A variable's value as an integer, truncated when it is real.
int32_t IntValueOf(const CRunState& run, std::string_view name);
