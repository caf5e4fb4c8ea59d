// check_traps.cpp: the warnings on the language's traps, code a newcomer
// writes that runs without a word but not as written: an argument count a
// built-in or a function does not take, integer mode truncating a real
// operand or a quotient that feeds a real number, an else without its
// parentheses, a division by a constant zero.
// Each warning starts with its code (the language reference explains each)
// and ends with the fix; each is given only where the run surely does what
// it says.
#include <cmath>
#include <cstdio>

#include "exec/builtin_table.h"
#include "exec/checker.h"
#include "expr/operand.h"
#include "script/scan.h"

namespace checker {

namespace {

std::string Count(size_t n, std::string_view what) {
    if (n == 0) return "no " + std::string(what) + "s";
    return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
}

// A number as it would be written back: 0.7, not 0.700000.
std::string NumberText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The expression's text, from its first token to its last.
std::string_view ExpressionOf(const CTokenList& tokens) {
    if (tokens.empty()) return {};
    const std::string_view& last = tokens.back();
    return {tokens.front().data(), static_cast<size_t>(last.data() + last.size() - tokens.front().data())};
}

}  // namespace

// W101. Too few arguments for if, for, while and joyGetKeyCode stop the run,
// and the walk reports that error; for the others nothing happens.
void CChecker::WarnArgumentCount(const CStep& step) {
    const CBuiltinRow& row = BuiltinOf(step.shape.builtin);
    const size_t given = step.args.size();
    const std::string name = ShownLine(step.shape.keyword);
    if (row.maxArgs != kAnyCount && given > static_cast<size_t>(row.maxArgs)) {
        const std::string most = Count(static_cast<size_t>(row.maxArgs), "argument");
        const std::string takes = row.minArgs == row.maxArgs ? most : "at most " + most;
        Warn(step.shape.start, "W101: " + name + " takes " + takes + ", and this passes " + std::to_string(given) +
                                   ": the extra ones are never used; remove them");
        return;
    }
    const bool stopsTheRun = row.builtin == EBuiltin::If || row.builtin == EBuiltin::For ||
                             row.builtin == EBuiltin::While || row.builtin == EBuiltin::JoyGetKeyCode;
    if (given >= static_cast<size_t>(row.minArgs) || stopsTheRun) return;
    Warn(step.shape.start, "W101: " + name + " takes " + Count(static_cast<size_t>(row.minArgs), "argument") +
                               ", and this passes " + std::to_string(given) + ", so it does nothing; write " + name +
                               "(value)");
}

// W102, W103. A call binds its pieces to the parameters in order: extra
// pieces are never worked out, and a missing arg parameter starts at 0.
void CChecker::WarnCallArguments(const CStep& step, const CCallTarget& callee) {
    size_t given = 0;
    CCommaPieces pieces(step.shape.argText);
    for (std::string_view piece; pieces.Next(piece);) ++given;
    const std::string name = ShownLine(step.shape.keyword);
    const size_t params = callee.params.size();
    if (given > params) {
        const size_t extra = given - params;
        Warn(step.shape.start, "W102: " + name + " has " + Count(params, "parameter") + ", and this call passes " +
                                   Count(given, "argument") + ": the extra " +
                                   (extra == 1 ? "one is" : std::to_string(extra) + " are") +
                                   " never used; remove them or add parameters to " + name);
        return;
    }
    std::string missing;
    size_t missingCount = 0;
    for (size_t i = given; i < params; ++i) {
        if (callee.params[i].kind != EParamKind::Arg) continue;
        missing += missing.empty() ? "" : ", ";
        missing += Quoted(callee.params[i].name);
        ++missingCount;
    }
    if (missingCount == 0) return;
    Warn(step.shape.start, "W103: " + name + " has " + Count(params, "parameter") + ", and this call passes " +
                               Count(given, "argument") + ", so " + missing +
                               (missingCount == 1 ? " starts" : " start") + " at 0; pass a value for each");
}

// W105. "else {" is not an else: the text up to the next "(" or "=" is
// taken as the name of a function to call (or of a variable to assign).
void CChecker::WarnBareElse(std::string_view name, int32_t at) {
    if (name.size() < 5 || name.substr(0, 4) != "else") return;
    const unsigned char after = static_cast<unsigned char>(name[4]);
    if (!IsSpaceByte(after) && after != '{') return;
    const std::string_view line = TrimView(name.substr(0, name.find('\n')));
    Warn(at, "W105: else needs its parentheses: without them the run reads " + Quoted(line) +
                 " and what follows up to the next '(' as one name, and stops there; "
                 "write else() { for a plain else, else(condition) { for an else-if");
}

CIntegerMode CChecker::IntegerModeOf(const CTokenList& tokens, int32_t at) const {
    CIntegerMode mode;
    const std::string_view* decider = KindDecidingToken(tokens);
    if (!decider) return mode;
    const std::string first = ShownLine(*decider);
    if (IsNumberText(*decider)) {
        if (NumberExpressionKind(ExpressionOf(tokens)) != kKindInt) return mode;
        mode.why = "the first operand, " + first + ", is a whole number and no '.' stands in the expression";
        mode.fix = "write the first number with a point (" + first + ".0)";
    } else {
        if (!IsSurelyWhole(*decider, at)) return mode;
        mode.why = Quoted(*decider) + " holds whole numbers only";
        // name * constant: the fix is to swap them; otherwise a real factor in front.
        const bool product = tokens.size() == 3 && tokens[1] == "*";
        const std::string realFirst = product ? ShownLine(tokens[2]) + " * " + first : "1.0 * " + first + " ...";
        mode.fix = "put a real operand first (" + realFirst + ") or store real numbers in " + first;
    }
    mode.decider = decider;
    return mode;
}

// W104. The first operand decides the mode; a whole one makes it integer
// mode, which truncates every other operand: a real constant, or a variable
// that surely holds a real number.
void CChecker::WarnIntegerMode(const CTokenList& tokens, int32_t at) {
    const CIntegerMode mode = IntegerModeOf(tokens, at);
    if (!mode.decider) return;
    for (const std::string_view& t : tokens) {
        if (&t == mode.decider || !IsOperandToken(t)) continue;
        std::string what;
        if (IsNumberText(t)) {
            const double v = ParseNumberText(t);
            if (v == std::trunc(v)) continue;
            what = ShownLine(t) + " is truncated to " + NumberText(std::trunc(v));
        } else if (IsTruncatedVariable(t, at)) {
            what = "the real variable " + Quoted(t) + " is truncated to a whole number";
        } else {
            continue;
        }
        // One truncated operand tells the fix; the others would repeat it.
        return Warn(OffsetOf(t), "W104: " + mode.why + ", so this expression computes in integer mode and " + what +
                                     "; " + mode.fix);
    }
}

// W104. A quotient of whole numbers is cut to a whole number; where it feeds
// a real number (an angle, a step, a real variable) that is a loss, unless
// the division comes out even. Not where W104 already names a truncated
// operand of the expression.
void CChecker::WarnWholeQuotient(const CTokenList& tokens, int32_t at, const std::string& feeds) {
    const CIntegerMode mode = IntegerModeOf(tokens, at);
    if (!mode.decider) return;
    const std::string_view* divide = nullptr;
    for (const std::string_view& t : tokens) {
        if (t == "/" && !divide) divide = &t;
        if (&t == mode.decider || !IsOperandToken(t)) continue;
        if (IsNumberText(t) ? ParseNumberText(t) != std::trunc(ParseNumberText(t)) : IsTruncatedVariable(t, at)) return;
    }
    if (!divide) return;
    const int32_t divideAt = OffsetOf(*divide);
    const std::string_view expression = ExpressionOf(tokens);  // `tokens` is reused below
    const std::optional<double> whole = ConstantValue(expression);
    if (whole && whole == ConstantValue("0.0 + (" + std::string(expression) + ")")) return;
    Warn(divideAt, "W104: " + mode.why + ", so this expression computes in integer mode and its quotient "
                            "is cut to a whole number before " + feeds + " gets it; " + mode.fix);
}

// W106. "/" takes the operand right after it, whatever follows, so a
// constant there is the divisor; in integer mode one below 1 is 0 too.
void CChecker::WarnDivisionByZero(const CTokenList& tokens, int32_t at) {
    const std::string_view* decider = KindDecidingToken(tokens);
    const bool integerMode = decider && !IsNumberText(*decider) && IsSurelyWhole(*decider, at);
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] != "/" || !IsNumberText(tokens[i + 1])) continue;
        const double divisor = ParseNumberText(tokens[i + 1]);
        if (divisor != 0 && !(integerMode && std::fabs(divisor) < 1)) continue;
        Warn(OffsetOf(tokens[i]), "W106: division by " + ShownLine(tokens[i + 1]) +
                                      (divisor != 0 ? ", which integer mode truncates to 0," : "") +
                                      " stops the run with a division by zero whenever this runs; divide by "
                                      "something else or remove the division");
    }
}

}  // namespace checker
