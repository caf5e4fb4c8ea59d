// tokens.cpp: the expression tokenizer and the conversion to postfix.
//
// There are no signed literals and no unary operators: a minus sign is always
// an operator token of its own, and the evaluator's bottom-of-stack 0.0 is
// what makes a leading minus negate.
#include "expr/tokens.h"

#include "script/scan.h"

namespace {
constexpr std::array<int32_t, 256> MakeCharClassTable() {
    std::array<int32_t, 256> table{};
    for (auto& c : table) c = 4;  // operand text
    table['('] = 5;
    table['*'] = table['/'] = 3;
    table['+'] = table['-'] = 2;
    for (unsigned char c : {'=', '<', '>', '!', '~', '&', '|'}) table[c] = 1;
    table[')'] = 0;
    table[255] = 0;
    return table;
}

inline int32_t TokenClass(std::string_view token) {
    return ClassOf(static_cast<unsigned char>(token[0]));
}

// Operators 4, 5 and 6 of the list ("<=", ">=", "==") are two bytes long.
inline size_t OperatorLength(int32_t index) { return index >= 4 && index <= 6 ? 2 : 1; }
}  // namespace

const std::array<int32_t, 256> CharClassTable = MakeCharClassTable();

void TokenizeExpression(const CTextView& text, CTokenList& tokens) {
    static const CScanList operators(kOperatorList);
    const std::string_view expression = text.m_bytes;
    tokens.clear();
    int32_t p = 0;
    for (;;) {
        int32_t index = 0;
        int32_t d = ScanFindAny(text, operators, p, kQuoteList, kQuoteList, &index);
        if (d < 0) break;
        std::string_view operand = TrimView(expression.substr(static_cast<size_t>(p), static_cast<size_t>(d)));
        if (!operand.empty()) tokens.push_back(operand);
        const size_t at = static_cast<size_t>(p + d);
        const size_t length = OperatorLength(index);
        tokens.push_back(expression.substr(at, length));
        p = static_cast<int32_t>(at + length);
    }
    std::string_view rest = TrimView(expression.substr(static_cast<size_t>(p)));
    if (!rest.empty()) tokens.push_back(rest);
}

void TokensToPostfix(const CTokenList& tokens, CTokenList& postfix, CTokenList& stack) {
    stack.clear();
    postfix.clear();
    for (std::string_view t : tokens) {
        while (!stack.empty()) {
            std::string_view u = stack.back();
            if (TokenClass(t) > TokenClass(u) || u == "(") break;
            postfix.push_back(u);
            stack.pop_back();
        }
        if (t == ")") {
            if (!stack.empty()) stack.pop_back();
        } else {
            stack.push_back(t);
        }
    }
    // Whatever is left goes out top first, an unmatched "(" included.
    while (!stack.empty()) {
        postfix.push_back(stack.back());
        stack.pop_back();
    }
}

CTokenList TokenizeExpression(const CTextView& expression) {
    CTokenList tokens;
    TokenizeExpression(expression, tokens);
    return tokens;
}

CTokenList ToPostfix(const CTextView& expression) {
    CTokenList postfix, operators;
    TokensToPostfix(TokenizeExpression(expression), postfix, operators);
    return postfix;
}

bool IsOperandToken(std::string_view token) {
    if (token.empty()) return false;
    unsigned char b = static_cast<unsigned char>(token[0]);
    return (b >= '0' && b <= '9') || ClassOf(b) == 4;
}
