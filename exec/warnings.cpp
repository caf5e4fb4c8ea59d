// warnings.cpp: the checker's warnings, code that runs without error but
// almost certainly does not do what its writer meant. Each names what the
// run does instead and how to write what was meant.
#include <algorithm>
#include <cmath>

#include "exec/checker.h"
#include "expr/operand.h"
#include "model/turtle.h"
#include "script/scan.h"

namespace checker {

namespace {

constexpr size_t npos = std::string_view::npos;

// A token that reads a variable: operand text that is no number and holds
// no quote (quoted text reads as 0 too, but gets a warning of its own).
bool IsNameToken(std::string_view t) { return IsOperandToken(t) && !IsNumberText(t) && t.find('"') == npos; }

// A line that reads like a statement of its own: a name followed by "(" or
// by an "=" that is no "==", or a function definition.
bool LooksLikeStatement(std::string_view line) {
    if (line.empty()) return false;
    if (line[0] == '@') return true;
    if (IsNumberText(line) || line[0] == '"' || !IsOperandToken(line)) return false;
    for (size_t i = 1; i < line.size(); ++i) {
        const char b = line[i];
        if (b == '(') return true;
        if (b == '=') return i + 1 == line.size() || line[i + 1] != '=';
        if (!IsOperandToken(line.substr(i))) return false;
    }
    return false;
}

}  // namespace

// ---- statements that only warn ----------------------------------------------

void CChecker::CheckMessage(const CStep& step) {
    if (step.shape.argText.find(',') == npos) return;
    std::string written;
    for (std::string_view arg : step.args) written += arg;
    Warn(OffsetOf(step.shape.argText),
         "message writes its arguments one after the other, without the commas and the blanks around them: "
         "this writes " + Quoted(written) + "; a comma cannot be written, leave it out of the text");
}

void CChecker::CheckStepSize(const CStep& step) {
    WarnRealArgument(step);
    const std::string limit = std::to_string(static_cast<int>(kTurtleStepLimit));
    WarnOutOfRange(step, kTurtleStepLimit,
                   "the step per tick is held between -" + limit + " and " + limit + " (" + limit + " is one pixel)", "");
}

void CChecker::CheckAngle(const CStep& step) {
    WarnRealArgument(step);
    const std::string limit = std::to_string(static_cast<int>(kTurtleTurnLimit));
    WarnOutOfRange(step, kTurtleTurnLimit, "the turn per tick is held between -" + limit + " and " + limit + " degrees",
                   "; addAngle sets how far the turtle turns on every tick, it does not turn it once by that angle");
}

// The turtle takes a step or a turn as a real number: a quotient cut to a
// whole number before it gets there is a loss.
void CChecker::WarnRealArgument(const CStep& step) {
    if (step.args.empty()) return;
    TokenizeExpression({step.args[0], Encoding()}, m_tokens);
    WarnWholeQuotient(m_tokens, step.shape.start, ShownLine(step.shape.keyword));
}

// ---- warnings -------------------------------------------------------------

// There are no signs: a "-" or "+" after an operator or "(" is an operator
// itself, and takes what stands before as its left operand. Only at the very
// start of an expression does that give the negative number that was meant.
void CChecker::WarnSigns(const CTokenList& tokens) {
    bool onlyOpenings = true;  // every token so far is "("
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view t = tokens[i];
        if ((t == "-" || t == "+") && i > 0 && !onlyOpenings) {
            const std::string_view before = tokens[i - 1];
            if (!IsOperandToken(before) && before != ")") {
                std::string text = Quoted(before);
                text += " followed by " + Quoted(t) + ": there is no unary ";
                text += t == "-" ? "minus" : "plus";
                text += ", so this " + Quoted(t) +
                        " works on the value before it (2 * -3 gives -3, not -6); write a negative operand as (0 - 3)";
                Warn(OffsetOf(t), std::move(text));
            }
        }
        if (t != "(") onlyOpenings = false;
    }
}

void CChecker::WarnUnassigned(const CTokenList& tokens) {
    for (std::string_view t : tokens) {
        if (!IsNameToken(t) || IsAssigned(t) || !m_warnedNames.insert(t).second) continue;
        Warn(OffsetOf(t), Quoted(t) +
                              " is read here but never assigned anywhere, so it always reads as 0; "
                              "probably a misspelt name or a missing assignment");
    }
}

// An expression runs to the next ";", over line breaks: without its ";" an
// assignment takes the next line into its expression, and that line never
// runs. Warned when the line taken in reads like a statement of its own.
// The lines taken in are then no code of their own: what else they would be
// warned about only follows from the missing ';', and is left out.
bool CChecker::WarnRunOn(const std::string& what, std::string_view expression) {
    const size_t lineFeed = expression.find('\n');
    if (lineFeed == npos) return false;
    const std::string_view rest = TrimView(expression.substr(lineFeed + 1));
    const std::string_view taken = TrimView(rest.substr(0, rest.find('\n')));
    if (!LooksLikeStatement(taken)) return false;
    Warn(OffsetOf(expression) + static_cast<int32_t>(lineFeed),
         "no ';' ends this " + what + ", so its expression runs on into " + Quoted(taken) +
             " on the next line, which never runs as a statement; a ';' is probably missing at the end of this line");
    m_swallowedFrom = OffsetOf(expression) + static_cast<int32_t>(lineFeed);
    m_swallowedTo = OffsetOf(expression) + static_cast<int32_t>(expression.size());
    return true;
}

// A call's arguments are worked out in the called function's scope, where
// the caller's locals cannot be seen: a name that is one of them reads as 0
// (or as the callee's parameter of that name, once bound).
void CChecker::WarnCallerLocals(const CStep& step, const CCallTarget& callee, size_t index,
                                std::string_view piece) {
    TokenizeExpression({piece, Encoding()}, m_tokens);
    for (std::string_view t : m_tokens) {
        if (!IsNameToken(t) || IsGlobal(t) || m_body->locals.count(t) == 0) continue;
        const auto boundBefore = [&](const CParameter& p) { return p.kind == EParamKind::Arg && p.name == t; };
        if (std::any_of(callee.params.begin(), callee.params.begin() + static_cast<std::ptrdiff_t>(index), boundBefore))
            continue;
        Warn(OffsetOf(t), "W113: the arguments of " + ShownLine(step.shape.keyword) + "(...) are worked out inside " +
                              ShownLine(step.shape.keyword) + ", where " + Quoted(t) +
                              ", a local variable of this function, cannot be seen, so it reads as 0 there; "
                              "pass the value in a global variable");
    }
}

void CChecker::RecordBranch(const CStep& step) {
    const std::string_view text = Text();
    CBranch branch{step.shape.start};
    size_t p = static_cast<size_t>(step.shape.next);
    while (p < text.size() && IsSpaceByte(static_cast<unsigned char>(text[p]))) ++p;
    if (p < text.size() && text[p] == '{') {
        int32_t close = -1;
        if (m_run.Text().FindBlock(static_cast<int32_t>(p), &close) >= 0) {
            branch.open = static_cast<int32_t>(p);
            branch.close = close;
        }
    }
    m_branches.push_back(branch);
}

// else looks at one flag per function, left by the last if or else that
// ran: when the block of the if it follows holds an if of its own, that
// inner one decides.
void CChecker::WarnElseFlag(const CStep& step) {
    if (m_branches.empty()) return;
    const std::string_view text = Text();
    int32_t p = step.shape.start - 1;
    while (p >= 0 && (IsSpaceByte(static_cast<unsigned char>(text[p])) || text[p] == ';')) --p;
    if (p < 0 || text[p] != '}') return;
    const auto closedHere = [p](const CBranch& b) { return b.close == p; };
    const auto partner = std::find_if(m_branches.rbegin(), m_branches.rend(), closedHere);
    if (partner == m_branches.rend()) return;
    const CBranch& last = m_branches.back();
    if (last.start <= partner->open || last.start >= partner->close) return;
    const std::string outer = std::to_string(LineOf(partner->start));
    const std::string inner = std::to_string(LineOf(last.start));
    Warn(step.shape.start,
         "this else looks at the flag of the last if or else that ran; after the block of line " + outer +
             " has run, that is the one on line " + inner + " inside it, so this else also runs when line " +
             inner + "'s test fails; test line " + outer + "'s condition again with an if, or move the inner " +
             "if into a function of its own");
}

void CChecker::WarnOutOfRange(const CStep& step, double limit, std::string_view why, std::string_view advice) {
    if (step.args.empty() || !CheckExpression(step.args[0], step.shape.next)) return;
    const std::optional<double> value = ConstantValue(step.args[0]);
    if (!value || std::fabs(*value) <= limit) return;
    const std::string actsAs = std::to_string(static_cast<int>(*value < 0 ? -limit : limit));
    std::string text = ShownLine(step.shape.keyword) + "(" + ShownLine(step.args[0]) + "): ";
    text += why;
    text += ", so this acts as " + actsAs;
    text += advice;
    Warn(OffsetOf(step.args[0]), std::move(text));
}

// The value of an expression made of numbers alone; none when it names a
// variable or divides by zero.
std::optional<double> CChecker::ConstantValue(std::string_view expression) {
    TokenizeExpression({expression, Encoding()}, m_tokens);
    for (std::string_view t : m_tokens)
        if (IsOperandToken(t) && !IsNumberText(t)) return std::nullopt;
    try {
        return m_run.Evaluate(expression).value;
    } catch (const CScriptError&) {
        return std::nullopt;
    }
}

}  // namespace checker
