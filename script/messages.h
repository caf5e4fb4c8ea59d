// messages.h: every fixed text the interpreter shows to the user, in both
// of the languages it reports in.
//
// The Japanese texts are kept as byte strings in the Japanese Windows code
// page (CP932), the form they have always had; the comment above each one
// gives the text in readable form. A report converts them to UTF-8 as it is
// formatted (fatal.cpp). The English text of each sits beside it, so that the
// two can never drift apart, and a report that knows which message it is can
// be shown in either language.
//
// A message converts to its Japanese text, the one shown by default, so the
// code that raises an error names the message and nothing else.
#pragma once

#include <cstdint>
#include <string_view>

enum class ELanguage : uint8_t { Japanese, English };

struct CMessage {
    std::string_view cp932;    // Japanese, in CP932
    std::string_view english;  // ASCII

    constexpr operator std::string_view() const { return cp932; }  // the default language
};

// ソースファイルが読み込めません
inline constexpr CMessage kMsgSourceUnreadable{"\x83\x5C\x81[\x83X\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1",
    "cannot read the script file"};
// 引数の型が間違っています「
inline constexpr CMessage kMsgParamTypeOpen{"\x88\xF8\x90\x94\x82\xCC\x8C^\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81u",
    "a parameter is not declared 'arg NAME' or 'var NAME': '"};
// 」
inline constexpr CMessage kMsgCloseBracket{"\x81v",
    "'"};
// ) が見つかりません
inline constexpr CMessage kMsgNoCloseParenHeader{") \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1",
    "no ')' ends the function's parameters"};
// 関数の { } の数が間違っています
inline constexpr CMessage kMsgFuncBraces{"\x8A\xD6\x90\x94\x82\xCC { } \x82\xCC\x90\x94\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7",
    "the function's braces { } do not match"};
// 文法が間違っています
inline constexpr CMessage kMsgGrammar{"\x95\xB6\x96@\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7",
    "grammar error"};
// 文法が間違っています「
inline constexpr CMessage kMsgGrammarOpen{"\x95\xB6\x96@\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81u",
    "no function named '"};
// セミコロン ; がありません
inline constexpr CMessage kMsgNoSemicolon{"\x83Z\x83~\x83R\x83\x8D\x83\x93 ; \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1",
    "no ';' ends this assignment or declaration"};
// 一項演算子は未対応です
inline constexpr CMessage kMsgUnary{"\x88\xEA\x8D\x80\x89\x89\x8EZ\x8Eq\x82\xCD\x96\xA2\x91\xCE\x89\x9E\x82\xC5\x82\xB7",
    "unary operators are not supported"};
// 0 除算が行われました
inline constexpr CMessage kMsgDivZero{"0 \x8F\x9C\x8EZ\x82\xAA\x8Ds\x82\xED\x82\xEA\x82\xDC\x82\xB5\x82\xBD",
    "division by zero"};
// 計算式が間違っています
inline constexpr CMessage kMsgBadExpression{"\x8Cv\x8EZ\x8E\xAE\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7",
    "malformed expression"};
// {} のペアが見つかりません「
inline constexpr CMessage kMsgNoBracePair{"{} \x82\xCC\x83y\x83" "A\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81u",
    "no { } block found to skip"};
// 構文が間違っています
inline constexpr CMessage kMsgSyntax{"\x8D\x5C\x95\xB6\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7",
    "syntax error: a statement needs '=' or '('"};
// 括弧 ) がありません
inline constexpr CMessage kMsgNoCloseParen{"\x8A\x87\x8C\xCA ) \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1",
    "no ')' closes this statement's '('"};
// IF のパラメーター構文が間違っています
inline constexpr CMessage kMsgIfSyntax{"IF \x82\xCC\x83p\x83\x89\x83\x81\x81[\x83^\x81[\x8D\x5C\x95\xB6\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7",
    "if needs a condition"};
// for 文の引数の指定が間違っています
inline constexpr CMessage kMsgForArgs{"for \x95\xB6\x82\xCC\x88\xF8\x90\x94\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7",
    "for needs three arguments"};
// for 文の第 1 引数にはイコールが必要です
inline constexpr CMessage kMsgForFirstEq{"for \x95\xB6\x82\xCC\x91\xE6 1 \x88\xF8\x90\x94\x82\xC9\x82\xCD\x83" "C\x83R\x81[\x83\x8B\x82\xAA\x95K\x97v\x82\xC5\x82\xB7",
    "the first argument of for needs '='"};
// for 文の第 3 引数にはイコールが必要です
inline constexpr CMessage kMsgForThirdEq{"for \x95\xB6\x82\xCC\x91\xE6 3 \x88\xF8\x90\x94\x82\xC9\x82\xCD\x83" "C\x83R\x81[\x83\x8B\x82\xAA\x95K\x97v\x82\xC5\x82\xB7",
    "the third argument of for needs '='"};
// while の引数が必要です
inline constexpr CMessage kMsgWhileArg{"while \x82\xCC\x88\xF8\x90\x94\x82\xAA\x95K\x97v\x82\xC5\x82\xB7",
    "while needs a condition"};
// 終了できるループがありません
inline constexpr CMessage kMsgNoLoop{"\x8FI\x97\xB9\x82\xC5\x82\xAB\x82\xE9\x83\x8B\x81[\x83v\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1",
    "break() outside a loop of this function"};
// joyGetPos の引数が必要です
inline constexpr CMessage kMsgJoyArgs{"joyGetPos \x82\xCC\x88\xF8\x90\x94\x82\xAA\x95K\x97v\x82\xC5\x82\xB7",
    "joyGetKeyCode needs two arguments"};
// 関数の呼び出しが深すぎます
inline constexpr CMessage kMsgCallTooDeep{"\x8A\xD6\x90\x94\x82\xCC\x8C\xC4\x82\xD1\x8Fo\x82\xB5\x82\xAA\x90[\x82\xB7\x82\xAC\x82\xDC\x82\xB7",
    "calls nested too deep (more than 100,000)"};
// :  行数=
inline constexpr std::string_view kMsgLineSuffix = ":  \x8Ds\x90\x94=";


// Every message above, so that a report can tell from a message's text which
// one it is (fatal.cpp).
inline constexpr const CMessage* kAllMessages[] = {
    &kMsgSourceUnreadable, &kMsgParamTypeOpen, &kMsgCloseBracket, &kMsgNoCloseParenHeader, &kMsgFuncBraces,
    &kMsgGrammar,          &kMsgGrammarOpen,   &kMsgNoSemicolon,  &kMsgUnary,              &kMsgDivZero,
    &kMsgBadExpression,    &kMsgNoBracePair,   &kMsgSyntax,       &kMsgNoCloseParen,       &kMsgIfSyntax,
    &kMsgForArgs,          &kMsgForFirstEq,    &kMsgForThirdEq,   &kMsgWhileArg,           &kMsgNoLoop,
    &kMsgJoyArgs,          &kMsgCallTooDeep,
};

// The message whose Japanese text is `cp932`, or null for any other text.
constexpr const CMessage* FindMessage(std::string_view cp932) {
    for (const CMessage* message : kAllMessages)
        if (message->cp932 == cp932) return message;
    return nullptr;
}
