// tokens.h: splitting infix expressions into tokens and reordering them.
//
// Tokens are views into the expression text: operand tokens are trimmed
// stretches between operators, operator tokens the operator's own bytes. The
// caller keeps the expression alive while it uses the tokens. An expression
// comes with the encoding of its script, by which the operator search steps.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "script/encoding.h"

// Class of each byte value: 5 "(", 3 "*" "/", 2 "+" "-", 1 the comparison and
// logical characters and "=", 0 ")" and 0xFF, 4 everything else (operand text).
extern const std::array<int32_t, 256> CharClassTable;

inline int32_t ClassOf(unsigned char b) { return CharClassTable[b]; }

// The operator list handed to the scanner, in matching order.
inline constexpr std::string_view kOperatorList = "+,-,*,/,<=,>=,==,<,>,|,&,!,~,(,)";

using CTokenList = std::vector<std::string_view>;

void TokenizeExpression(const CTextView& expression, CTokenList& tokens);
// Postfix order of tokens already in written order; `operators` is scratch
// space for the operator stack.
void TokensToPostfix(const CTokenList& tokens, CTokenList& postfix, CTokenList& operators);

// Forms that return a new list, for the tests and other cold callers.
CTokenList TokenizeExpression(const CTextView& expression);
CTokenList ToPostfix(const CTextView& expression);

// True when the first byte is a digit or has the operand class. An empty token
// is not an operand.
bool IsOperandToken(std::string_view token);
