// check.cpp: the checker's walk over a script's declarations and bodies.
//
// Each function whose body a call would run is walked twice: once to decode
// its statements and learn which names it stores into, once to check each
// statement in the order a run meets them. A statement reports only its
// first error, as a run stops there. The walk then goes on with the next
// statement, so that independent mistakes elsewhere are found too; where the
// decoder cannot tell where a faulty statement ends, it resumes at the next
// line, and where no statement can follow at all, at the next function.
#include "exec/check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "exec/decode.h"
#include "exec/statements.h"
#include "expr/declarations.h"
#include "expr/evaluate.h"
#include "expr/operand.h"
#include "expr/tokens.h"
#include "script/codepage.h"
#include "script/fatal.h"
#include "script/messages.h"
#include "script/scan.h"
#include "script/source.h"

namespace {

constexpr size_t npos = std::string_view::npos;

using CNameSet = std::unordered_set<std::string_view>;

// A statement as the walk decoded it, with a built-in's argument list.
struct CStep {
    CStatementShape shape;
    std::vector<std::string_view> args;
};

// A function whose body a call runs, decoded.
struct CBody {
    const CCallTarget* target = nullptr;
    std::vector<CStep> steps;
    CNameSet locals;  // what its statements and its bound parameters store into
};

// A loop that a run passing this point has open.
struct COpenLoop {
    int32_t close = 0;      // its block's "}"
    std::string_view step;  // a for's step expression, after its "="; empty for while
};

// An if or else, with the block right after it when there is one.
struct CBranch {
    int32_t start = 0;
    int32_t open = -1;
    int32_t close = -1;
};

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

class CChecker {
public:
    explicit CChecker(CEvaluator& run) : m_run(run), m_lines(run.Text().View()) {}

    void Report(const CScriptError& error) { m_out.push_back({error.line, ESeverity::Error, error.message}); }
    void CheckDeclarations();
    void CheckFunctions();
    std::vector<CDiagnostic> Finish();

private:
    using CBuiltinCheck = void (CChecker::*)(const CStep&);
    static const std::array<CBuiltinCheck, kBuiltinCount> kBuiltinChecks;

    // ---- reports ----------------------------------------------------------
    std::string_view Text() const { return m_run.Text().View(); }
    ETextEncoding Encoding() const { return m_run.Text().Encoding(); }
    int32_t OffsetOf(std::string_view piece) const { return static_cast<int32_t>(piece.data() - Text().data()); }
    int32_t LineOf(int32_t offset) const { return m_lines.LineAt(offset); }
    std::string Shown(std::string_view script) const { return ScriptTextToUtf8(script, Encoding()); }
    std::string Quoted(std::string_view script) const {
        std::string quoted(1, '\'');
        quoted += Shown(script);
        quoted += '\'';
        return quoted;
    }
    void Error(std::string_view message, int32_t offset) {
        m_out.push_back({LineOf(offset), ESeverity::Error, Cp932ToUtf8(message)});
    }
    void ErrorQuoting(std::string_view messageOpen, std::string_view quoted, int32_t offset) {
        m_out.push_back({LineOf(offset), ESeverity::Error, QuotingMessage(messageOpen, quoted, Encoding())});
    }
    void Warn(int32_t offset, std::string text) { m_out.push_back({LineOf(offset), ESeverity::Warning, std::move(text)}); }

    // ---- the walk ---------------------------------------------------------
    void Walk(CBody& body);
    void Survey(CBody& body);
    void Store(CBody& body, std::string_view name);
    bool IsGlobal(std::string_view name) const { return m_run.Globals().Find(name) != nullptr; }
    bool IsAssigned(std::string_view name) const { return IsGlobal(name) || m_assigned.count(name) != 0; }
    void CheckBody(const CBody& body);
    void PassLoopEnds(int32_t pos);

    // ---- statements -------------------------------------------------------
    bool CheckExpression(std::string_view expression, int32_t reportAt);
    void CheckAssignment(const CStep& step);
    void CheckCall(const CStep& step);
    void CheckPrint(const CStep& step);
    void CheckMessage(const CStep& step);
    void CheckIf(const CStep& step);
    void CheckElse(const CStep& step);
    void CheckSkippable(int32_t at);
    void CheckLoop(const CStep& step);
    void CheckLoopArguments(const CLoopShape& loop, int32_t at);
    void CheckBreak(const CStep& step);
    void CheckFirstExpression(const CStep& step);
    void CheckStepSize(const CStep& step);
    void CheckAngle(const CStep& step);
    void CheckJoyGetKeyCode(const CStep& step);
    void CheckNothing(const CStep&) {}

    // ---- warnings ---------------------------------------------------------
    void WarnSigns(const CTokenList& tokens);
    void WarnUnassigned(const CTokenList& tokens);
    void WarnRunOn(const std::string& what, std::string_view expression);
    void WarnCallerLocals(const CStep& step, const CCallTarget& callee, size_t index, std::string_view piece);
    void WarnElseFlag(const CStep& step);
    void RecordBranch(const CStep& step);
    void WarnOutOfRange(const CStep& step, double limit, std::string_view why, std::string_view advice);
    std::optional<double> ConstantValue(std::string_view expression);

    CEvaluator& m_run;
    const CLineIndex m_lines;
    std::vector<CDiagnostic> m_out;
    CNameSet m_assigned;  // stored into by some statement or bound as an arg parameter
    CTokenList m_tokens;
    // The body being checked, what a run passing through it has open, and
    // the names already warned about in it.
    const CBody* m_body = nullptr;
    std::vector<COpenLoop> m_loops;
    std::vector<CBranch> m_branches;
    CNameSet m_warnedNames;
};

// In the order of EBuiltin.
const std::array<CChecker::CBuiltinCheck, kBuiltinCount> CChecker::kBuiltinChecks = {
    &CChecker::CheckPrint,   &CChecker::CheckMessage,  &CChecker::CheckIf,
    &CChecker::CheckElse,    &CChecker::CheckLoop,     &CChecker::CheckLoop,
    &CChecker::CheckBreak,   &CChecker::CheckFirstExpression,  // wait
    &CChecker::CheckNothing, &CChecker::CheckNothing,          // penUp, penDown
    &CChecker::CheckStepSize, &CChecker::CheckAngle,
    &CChecker::CheckNothing,  // joyGetNumDevs
    &CChecker::CheckJoyGetKeyCode,
    &CChecker::CheckNothing,  // plim
};

// ---- declarations and functions -------------------------------------------

// Declared as a run declares them, so that later statements see the same
// globals; a declaration whose expression fails is reported and the walk
// goes on with the next one.
void CChecker::CheckDeclarations() {
    m_run.PushFrame(0, 0);
    try {
        ForEachDeclaration(m_run.Text(), [this](const CDeclaration& declaration) {
            const std::string_view expression = TrimView(declaration.expression);
            TokenizeExpression({expression, Encoding()}, m_tokens);
            WarnSigns(m_tokens);
            WarnRunOn("declaration of " + Shown(declaration.name), expression);
            try {
                Declare(m_run, declaration);
            } catch (const CScriptError& error) {
                Report(error);
            }
        });
    } catch (const CScriptError& error) {
        Report(error);  // the rest of the top level cannot be read
    }
    m_run.PopFrame();
    InstallBuiltinNames(m_run.Globals());
}

void CChecker::CheckFunctions() {
    const CFunctionTable& functions = m_run.Functions();
    // A run without main stops before its first statement.
    if (!functions.Find("main")) ErrorQuoting(kMsgGrammarOpen, "main", 0);
    std::vector<CBody> bodies;
    for (const CFunctionDefinition& definition : functions.Definitions()) {
        const CCallTarget* target = functions.Find(definition.name);
        // A later definition of the name replaces this body: no call runs it.
        if (target->bodyStart != definition.bodyStart) continue;
        CBody& body = bodies.emplace_back();
        body.target = target;
        Walk(body);
    }
    for (CBody& body : bodies) Survey(body);
    for (const CBody& body : bodies) CheckBody(body);
}

// The statements of a body in the order a run that enters every block meets
// them.
void CChecker::Walk(CBody& body) {
    const std::string_view text = Text();
    const int32_t end = std::min(body.target->bodyEnd, m_run.Text().Size());
    int32_t pos = body.target->bodyStart;
    while (pos < end) {
        if (IsStatementFiller(text[pos])) {
            ++pos;
            continue;
        }
        CStep step;
        CDecodeFault fault;
        if (DecodeStatement(m_run.Text(), pos, step.shape, fault)) {
            if (step.shape.kind == EStatementKind::Builtin) SplitByComma(step.shape.argText, step.args);
            pos = step.shape.next;
            body.steps.push_back(std::move(step));
            continue;
        }
        Error(fault.message, fault.offset);
        // Neither "=" nor "(" anywhere after: no statement can follow.
        if (fault.message == kMsgSyntax) return;
        // The statement's end is unknown; the next line most likely starts
        // the next one.
        const size_t lineEnd = text.find('\n', static_cast<size_t>(fault.offset));
        if (lineEnd == npos) return;
        pos = static_cast<int32_t>(lineEnd) + 1;
    }
}

void CChecker::Store(CBody& body, std::string_view name) {
    body.locals.insert(name);
    m_assigned.insert(name);
}

// Every name a body stores into, wherever the store stands: a name read
// before it is stored may well be stored on an earlier pass of a loop.
void CChecker::Survey(CBody& body) {
    for (const CParameter& param : body.target->params)
        if (param.kind == EParamKind::Arg) Store(body, param.name);
    for (const CStep& step : body.steps) {
        const CStatementShape& shape = step.shape;
        const std::vector<std::string_view>& args = step.args;
        if (shape.kind == EStatementKind::Assignment) Store(body, shape.target);
        if (shape.kind != EStatementKind::Builtin) continue;
        if (shape.builtin == EBuiltin::For) {
            for (size_t i = 0; i < args.size() && i < 3; i += 2) {
                std::string_view name, expression;
                if (SplitAtEquals(args[i], name, expression)) Store(body, name);
            }
        } else if (shape.builtin == EBuiltin::JoyGetKeyCode && !args.empty() && IsOperandToken(args[0])) {
            Store(body, args[0]);
        } else if (shape.builtin == EBuiltin::Plim) {
            for (std::string_view name : {"L", "R", "C"}) m_assigned.insert(name);
        }
    }
}

void CChecker::CheckBody(const CBody& body) {
    m_body = &body;
    m_loops.clear();
    m_branches.clear();
    m_warnedNames.clear();
    for (const CStep& step : body.steps) {
        PassLoopEnds(step.shape.start);
        switch (step.shape.kind) {
            case EStatementKind::Assignment: CheckAssignment(step); break;
            case EStatementKind::Builtin: (this->*kBuiltinChecks[static_cast<size_t>(step.shape.builtin)])(step); break;
            case EStatementKind::Call: CheckCall(step); break;
        }
    }
    PassLoopEnds(body.target->bodyEnd);
}

// Before every statement a run tests the innermost open loop once its
// position has passed the loop's "}"; a for then works out its step, and an
// error there is reported just past that "}".
void CChecker::PassLoopEnds(int32_t pos) {
    while (!m_loops.empty() && m_loops.back().close < pos) {
        const COpenLoop loop = m_loops.back();
        m_loops.pop_back();
        if (!loop.step.empty()) CheckExpression(loop.step, loop.close + 1);
    }
}

std::vector<CDiagnostic> CChecker::Finish() {
    // By line; on one line the error first, which is what stops a run.
    std::stable_sort(m_out.begin(), m_out.end(), [](const CDiagnostic& a, const CDiagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.severity < b.severity;
    });
    // A body reached twice (a definition nested in another's braces) reports
    // twice; the copies stand on the same line, among its few findings.
    std::vector<CDiagnostic> unique;
    size_t lineStart = 0;
    for (CDiagnostic& d : m_out) {
        if (!unique.empty() && unique.back().line != d.line) lineStart = unique.size();
        const auto sameLine = unique.begin() + static_cast<std::ptrdiff_t>(lineStart);
        if (std::find(sameLine, unique.end(), d) == unique.end()) unique.push_back(std::move(d));
    }
    return unique;
}

// ---- statements -----------------------------------------------------------

// The fault evaluating `expression` always meets, reported at `reportAt` as a
// run reports it; false when there is one.
bool CChecker::CheckExpression(std::string_view expression, int32_t reportAt) {
    const CTextView view{expression, Encoding()};
    TokenizeExpression(view, m_tokens);
    WarnSigns(m_tokens);
    WarnUnassigned(m_tokens);
    const std::string_view fault = ExpressionFault(view);
    if (fault.empty()) return true;
    Error(fault, reportAt);
    return false;
}

// The position still points at the statement while its expression runs.
void CChecker::CheckAssignment(const CStep& step) {
    CheckExpression(step.shape.expression, step.shape.start);
    WarnRunOn("assignment to " + Shown(step.shape.target), step.shape.expression);
}

// The arguments are worked out on the called function's frame, so an error
// in one is reported at the line of that function's "{".
void CChecker::CheckCall(const CStep& step) {
    const CCallTarget* callee = m_run.Functions().Find(step.shape.keyword);
    if (!callee) return ErrorQuoting(kMsgGrammarOpen, step.shape.keyword, step.shape.next);
    CCommaPieces pieces(step.shape.argText);
    for (size_t i = 0; i < callee->params.size(); ++i) {
        std::string_view piece;
        if (!pieces.Next(piece)) return;
        if (callee->params[i].kind != EParamKind::Arg) continue;
        WarnCallerLocals(step, *callee, i, piece);
        if (!CheckExpression(piece, callee->bodyStart)) return;
    }
}

void CChecker::CheckPrint(const CStep& step) {
    for (std::string_view arg : step.args) {
        const size_t quote = arg.find('"');
        if (quote != npos) {
            const size_t close = arg.find('"', quote + 1);
            const std::string_view text = arg.substr(quote, close == npos ? npos : close - quote + 1);
            Warn(OffsetOf(text), "print writes numbers only: the text " + Shown(text) +
                                     " is read as the name of a variable and printed as 0; message writes text");
        }
        if (!CheckExpression(arg, step.shape.next)) return;
    }
}

void CChecker::CheckMessage(const CStep& step) {
    if (step.shape.argText.find(',') == npos) return;
    std::string written;
    for (std::string_view arg : step.args) written += arg;
    Warn(OffsetOf(step.shape.argText),
         "message writes its arguments one after the other, without the commas and the blanks around them: "
         "this writes " + Quoted(written) + "; a comma cannot be written, leave it out of the text");
}

void CChecker::CheckIf(const CStep& step) {
    RecordBranch(step);
    if (step.args.empty()) return Error(kMsgIfSyntax, step.shape.next);
    if (CheckExpression(step.args[0], step.shape.next)) CheckSkippable(step.shape.next);
}

void CChecker::CheckElse(const CStep& step) {
    WarnElseFlag(step);
    RecordBranch(step);
    if (!step.args.empty() && !CheckExpression(step.args[0], step.shape.next)) return;
    CheckSkippable(step.shape.next);
}

// A branch not taken is jumped over; a run whose test goes that way stops
// when there is nothing to jump to.
void CChecker::CheckSkippable(int32_t at) {
    int32_t goesOnAt = 0;
    if (!FindBranchSkip(m_run.Text(), at, goesOnAt)) Error(kMsgNoBracePair, at);
}

// A for or while opens its loop whatever the errors, so that a break in its
// block is not reported as well.
void CChecker::CheckLoop(const CStep& step) {
    const CLoopShape loop = DecodeLoop(m_run.Text(), step.shape.builtin, step.args, step.shape.next);
    CheckLoopArguments(loop, step.shape.next);
    if (loop.open >= 0) m_loops.push_back({loop.close, loop.step});
}

// The faults in the order a run meets them, the first assignment's
// expression among them.
void CChecker::CheckLoopArguments(const CLoopShape& loop, int32_t at) {
    if (!loop.earlyFault.empty()) return Error(loop.earlyFault, at);
    if (loop.hasInit && !CheckExpression(loop.init, at)) return;
    if (!loop.lateFault.empty()) return Error(loop.lateFault, at);
    CheckExpression(loop.condition, at);
}

void CChecker::CheckBreak(const CStep& step) {
    if (m_loops.empty()) Error(kMsgNoLoop, step.shape.next);
}

void CChecker::CheckFirstExpression(const CStep& step) {
    if (!step.args.empty()) CheckExpression(step.args[0], step.shape.next);
}

void CChecker::CheckStepSize(const CStep& step) {
    WarnOutOfRange(step, 64, "the step per tick is held between -64 and 64 (64 is one pixel)", "");
}

void CChecker::CheckAngle(const CStep& step) {
    WarnOutOfRange(step, 8, "the turn per tick is held between -8 and 8 degrees",
                   "; addAngle sets how far the turtle turns on every tick, it does not turn it once by that angle");
}

void CChecker::CheckJoyGetKeyCode(const CStep& step) {
    if (step.args.size() < 2) return Error(kMsgJoyArgs, step.shape.next);
    CheckExpression(step.args[1], step.shape.next);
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
void CChecker::WarnRunOn(const std::string& what, std::string_view expression) {
    const size_t lineFeed = expression.find('\n');
    if (lineFeed == npos) return;
    const std::string_view rest = TrimView(expression.substr(lineFeed + 1));
    const std::string_view taken = TrimView(rest.substr(0, rest.find('\n')));
    if (!LooksLikeStatement(taken)) return;
    Warn(OffsetOf(expression) + static_cast<int32_t>(lineFeed),
         "no ';' ends this " + what + ", so its expression runs on into " + Quoted(taken) +
             " on the next line, which never runs as a statement; a ';' is probably missing at the end of this line");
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
        Warn(OffsetOf(t), "the arguments of " + Shown(step.shape.keyword) + "(...) are worked out inside " +
                              Shown(step.shape.keyword) + ", where " + Quoted(t) +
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
    std::string text = Shown(step.shape.keyword) + "(" + Shown(step.args[0]) + "): ";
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

}  // namespace

std::vector<CDiagnostic> CheckScriptText(std::string bytes, ETextEncoding encoding) {
    CEvaluator run;
    run.SetScript(std::move(bytes), encoding);
    CChecker checker(run);
    try {
        run.Functions().Build(run.Text());
    } catch (const CScriptError& error) {
        checker.Report(error);  // without the table no body can be found
        return checker.Finish();
    }
    checker.CheckDeclarations();
    checker.CheckFunctions();
    return checker.Finish();
}

std::vector<CDiagnostic> CheckScriptFile(const std::string& path, EEncodingChoice choice) {
    std::string bytes;
    ETextEncoding encoding = ETextEncoding::Cp932;
    if (!LoadScript(path, choice, bytes, encoding)) return {{0, ESeverity::Error, Cp932ToUtf8(kMsgSourceUnreadable)}};
    return CheckScriptText(std::move(bytes), encoding);
}
