// decode.h: what a statement is, worked out from its text alone.
//
// A statement is found by its first "=" or "(": an "=" first makes it an
// assignment, a "(" first a keyword statement, whose keyword names a
// built-in or a script function. Everything decoding finds depends only on
// the prepared text and the offset where the statement starts, never on the
// run's state, so the executor may remember it and the checker may use it
// without running anything. The decoder makes the same searches in the same
// order as every run always has, and fails with the message and offset that
// a run reports when it reaches the statement.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "script/encoding.h"
#include "script/text.h"

enum class EStatementKind : uint8_t { Assignment, Builtin, Call };

// The built-in statements, in the order their keywords are tried. A keyword
// is compared whole, so the order decides nothing today; it stays fixed so
// that it never silently does.
enum class EBuiltin : uint8_t {
    Print, Message, If, Else, For, While, Break, Wait, PenUp, PenDown,
    SetStepSize, AddAngle, JoyGetNumDevs, JoyGetKeyCode, Plim,
};
inline constexpr int32_t kBuiltinCount = 15;

// The built-in that `keyword` names, if any; built-ins are tried before a
// script function of the same name (both through the built-in table,
// builtin_table.cpp).
std::optional<EBuiltin> BuiltinOfKeyword(std::string_view keyword);
std::string_view KeywordOf(EBuiltin builtin);

// The views point into the text the statement was decoded from.
struct CStatementShape {
    EStatementKind kind = EStatementKind::Assignment;
    int32_t start = 0;      // the statement's first byte
    int32_t delimiter = 0;  // its "=" (assignment) or "(" (keyword statement)
    int32_t next = 0;       // just past its ";" or its ")": where the run goes on
    std::string_view target;      // assignment: the name, trimmed
    std::string_view expression;  // assignment: the expression, trimmed
    std::string_view keyword;     // keyword statement: the text before "(", trimmed
    std::string_view argText;     // keyword statement: between "(" and ")", as written
    EBuiltin builtin = EBuiltin::Print;  // kind Builtin only
};

// Why a statement cannot run: a fixed message (CP932) and the offset whose
// line the report gives.
struct CDecodeFault {
    std::string_view message;
    int32_t offset = 0;
};

// Bytes a run steps over between statements: white space, the braces of
// blocks that no statement owns, and the ";" optional after a keyword
// statement.
inline constexpr std::array<bool, 256> kStatementFiller = [] {
    std::array<bool, 256> filler{};
    for (unsigned char b : {' ', '\t', '\r', '\n', '{', '}', ';'}) filler[b] = true;
    return filler;
}();

inline bool IsStatementFiller(char b) { return kStatementFiller[static_cast<unsigned char>(b)]; }

// Decodes the statement starting at `pos`, which holds no filler byte. On
// failure returns false and describes the fault instead.
bool DecodeStatement(const CTextView& text, int32_t pos, CStatementShape& shape, CDecodeFault& fault);

// Where a run goes on from `pos`, just after an if or else whose branch is
// not taken: at the next "else", or just past the next braced block,
// whichever comes first anywhere after it (outside double quotes). False
// when there is neither, or the block's "{" has no "}".
bool FindBranchSkip(const CPreparedText& text, int32_t pos, int32_t& goesOnAt);

// "name = expression" split at its first "=": the name trimmed, the
// expression as written. False when there is no "=".
bool SplitAtEquals(std::string_view assignment, std::string_view& name, std::string_view& expression);

// A for or while statement as its run reads it. A fault is met either
// before a for's first assignment is evaluated (early) or after it (late);
// the block, the first "{" after the statement up to its "}", is found
// whatever the faults (-1 when there is none).
struct CLoopShape {
    std::string_view earlyFault;
    std::string_view lateFault;
    bool hasInit = false;              // a for whose first argument holds an "="
    std::string_view initName, init;   // that first assignment
    std::string_view condition;        // set when there is no fault
    std::string_view stepName, step;   // a for's step, when its "=" is there
    int32_t open = -1;
    int32_t close = -1;
};

// `loop` is For or While, `args` its arguments split at commas, `blockFrom`
// just past its ")".
CLoopShape DecodeLoop(const CPreparedText& text, EBuiltin loop, std::span<const std::string_view> args,
                      int32_t blockFrom);
