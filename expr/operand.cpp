// operand.cpp: expression kinds and operand values.
//
// The first operand decides an expression's kind: a number text makes it
// integer unless a "." stands anywhere in the whole expression; a name gives
// the kind of that variable, or 0 when no table holds it.
#include "expr/operand.h"

#include <fast_float/fast_float.h>

#include <string>

#include "expr/tokens.h"
#include "model/numconv.h"
#include "model/state.h"

namespace {
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(std::string_view s, size_t i) {
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i;
}

// Length of the longest leading decimal number of a text that begins with a
// digit, and whether its exponent letter is d or D.
size_t NumberPrefixLength(std::string_view s, size_t& exponentAt) {
    size_t i = SkipDigits(s, 0);
    if (i < s.size() && s[i] == '.') i = SkipDigits(s, i + 1);
    exponentAt = std::string_view::npos;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && IsDigit(s[j])) {
            exponentAt = i;
            i = SkipDigits(s, j);
        }
    }
    return i;
}

// Correctly rounded conversion of a plain decimal number text. fast_float
// rather than std::from_chars: not every C++ library has the double form
// (the WebAssembly one does not), and fast_float gives the same exact
// results everywhere, out-of-range values included (infinity, or zero).
double ConvertDecimal(std::string_view number) {
    double value = 0.0;
    fast_float::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}
}  // namespace

double ParseNumberText(std::string_view token) {
    size_t exponentAt = 0;
    std::string_view number = token.substr(0, NumberPrefixLength(token, exponentAt));
    if (number.empty()) return 0.0;
    if (exponentAt == std::string_view::npos || number[exponentAt] == 'e' || number[exponentAt] == 'E')
        return ConvertDecimal(number);
    // The d and D exponent letters are read as e.
    std::string copy(number);
    copy[exponentAt] = 'e';
    return ConvertDecimal(copy);
}

const std::string_view* KindDecidingToken(const CTokenList& tokens) {
    for (const std::string_view& t : tokens)
        if (ClassOf(static_cast<unsigned char>(t[0])) == 4) return &t;  // not an operator or parenthesis
    return nullptr;
}

int32_t NumberExpressionKind(std::string_view expression) {
    return expression.find('.') != std::string_view::npos ? kKindReal : kKindInt;
}

int32_t ExpressionKindOfTokens(const CRunState& run, std::string_view expression, const CTokenList& tokens) {
    const std::string_view* decider = KindDecidingToken(tokens);
    if (!decider) return kKindInt;
    if (IsNumberText(*decider)) return NumberExpressionKind(expression);
    const CVariable* v = run.FindVariable(*decider);
    return v ? v->kind : kKindNone;
}

int32_t ExpressionKind(const CRunState& run, std::string_view expression) {
    return ExpressionKindOfTokens(run, expression, TokenizeExpression({expression, run.Text().Encoding()}));
}

double RealValueOf(const CRunState& run, std::string_view token) {
    if (IsNumberText(token)) return ParseNumberText(token);
    const CVariable* v = run.FindVariable(token);
    return v ? v->AsReal() : 0.0;
}

int32_t IntValueOf(const CRunState& run, std::string_view name) {
    const CVariable* v = run.FindVariable(name);
    if (!v) return 0;
    return v->kind == kKindInt ? v->intValue : TruncateToInt32(v->realValue);
}
