// check.cpp: the checker's walk over a script's declarations and bodies,
// and the errors, each with the message and line a run reaching it stops
// with.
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

#include "exec/checker.h"
#include "exec/builtin_table.h"
#include "expr/declarations.h"
#include "expr/operand.h"
#include "script/messages.h"
#include "script/scan.h"

namespace checker {

constexpr size_t npos = std::string_view::npos;

// ---- declarations and functions -------------------------------------------

// Declared as a run declares them, so that later statements see the same
// globals; a declaration whose expression fails is reported and the walk
// goes on with the next one.
void CChecker::CheckDeclarations() {
    m_run.PushFrame(0, 0);
    try {
        ForEachDeclaration(m_run.Text(), [this](const CDeclaration& declaration) {
            const std::string_view expression = TrimView(declaration.expression);
            WarnRunOn("declaration of " + ShownLine(declaration.name), expression);
            TokenizeExpression({expression, Encoding()}, m_tokens);
            WarnSigns(m_tokens);
            WarnMissingOperators(m_tokens);
            WarnText(m_tokens);
            NoteDeclaration(declaration.name, expression);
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
    SurveyKinds(functions.Find("main"));
    for (const CBody& body : bodies) m_bodyOf[body.target] = &body;
    NoteLocalStores(bodies);
    for (CBody& body : bodies) SurveyLocalKinds(body);
    GatherCounters(bodies);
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
        if (fault.message == kMsgSyntax) return WarnIncrement(text.substr(static_cast<size_t>(pos)), pos);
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
        if (shape.kind == EStatementKind::Assignment) {
            Store(body, shape.target);
            NoteStore(shape.target, shape.expression);
            m_stores.back().at = shape.start;
        }
        if (shape.kind == EStatementKind::Call)
            if (const CCallTarget* callee = m_run.Functions().Find(shape.keyword)) NoteCallStores(step, *callee);
        if (shape.kind != EStatementKind::Builtin) continue;
        switch (BuiltinOf(shape.builtin).stores) {
            case EBuiltinStores::Nothing: break;
            case EBuiltinStores::LoopVariables:
                for (size_t i = 0; i < args.size() && i < 3; i += 2) {
                    std::string_view name, expression;
                    if (!SplitAtEquals(args[i], name, expression)) continue;
                    Store(body, name);
                    NoteStore(name, {}, EStoredKind::Real);  // a loop variable is always real
                    m_loopCounters.insert(name);
                }
                break;
            case EBuiltinStores::Receiver:
                if (!args.empty() && ReceivesButtons(args[0])) {
                    Store(body, args[0]);
                    NoteStore(args[0], {}, EStoredKind::Unknown);
                }
                break;
            case EBuiltinStores::PlimGlobals:
                for (std::string_view name : kPlimNames) m_assigned.insert(name);
                break;
        }
    }
}

void CChecker::CheckBody(const CBody& body) {
    m_body = &body;
    m_scope = &body;
    m_loops.clear();
    m_branches.clear();
    m_warnedNames.clear();
    m_unwaitedStep = nullptr;
    int32_t previousEnd = body.target->bodyStart;
    for (const CStep& step : body.steps) {
        PassLoopEnds(step.shape.start);
        NoteTiming(step, previousEnd);
        m_statementAt = step.shape.start;
        previousEnd = step.shape.next;
        switch (step.shape.kind) {
            case EStatementKind::Assignment: CheckAssignment(step); break;
            case EStatementKind::Builtin:
                WarnArgumentCount(step);
                (this->*BuiltinOf(step.shape.builtin).check)(step);
                break;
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

// ---- reports ----------------------------------------------------------------

std::string CChecker::ShownLine(std::string_view script) const { return Shown(ScriptLine(script)); }

std::string CChecker::ScriptLine(std::string_view script) const {
    const size_t lineFeed = script.find('\n');
    if (lineFeed == npos) return std::string(script);
    std::string line(script.substr(0, lineFeed));
    while (!line.empty() && IsSpaceByte(static_cast<unsigned char>(line.back()))) line.pop_back();
    // "…" in the script's own encoding, as Shown converts the whole.
    line += Encoding() == ETextEncoding::Utf8 ? "\xE2\x80\xA6" : "\x81\x63";
    return line;
}

// A run's report as a finding: a quoted piece that runs over lines is cut
// at the first line's end.
void CChecker::Report(const CScriptError& error) {
    std::string text = m_language == ELanguage::English ? error.EnglishMessage() : error.message;
    const size_t lineFeed = error.quoted.find('\n');
    if (error.kind && lineFeed != npos) {
        std::string cut = error.quoted.substr(0, lineFeed);
        while (!cut.empty() && IsSpaceByte(static_cast<unsigned char>(cut.back()))) cut.pop_back();
        const std::string_view open = m_language == ELanguage::English ? error.kind->english : error.kind->cp932;
        text = MessageIn(m_language, open) + cut + "\xE2\x80\xA6" + MessageIn(m_language, kMsgCloseBracket);
    }
    m_out.push_back({error.line, ESeverity::Error, std::move(text)});
}

// ---- statements -----------------------------------------------------------

// The fault evaluating `expression` always meets, reported at `reportAt` as a
// run reports it; false when there is one. An error in a call's arguments
// names the call's line in English.
bool CChecker::CheckExpression(std::string_view expression, int32_t reportAt, int32_t callLine) {
    const CTextView view{expression, Encoding()};
    TokenizeExpression(view, m_tokens);
    WarnSigns(m_tokens);
    WarnMissingOperators(m_tokens);
    WarnText(m_tokens);
    WarnUnassigned(m_tokens);
    WarnIntegerMode(m_tokens, m_statementAt);
    WarnDivisionByZero(m_tokens, m_statementAt);
    const std::string_view fault = ExpressionFault(view);
    if (fault.empty()) return true;
    Error(fault, reportAt);
    if (callLine > 0 && m_language == ELanguage::English)
        m_out.back().text += " (in the arguments of the call on line " + std::to_string(callLine) + ")";
    return false;
}

// The position still points at the statement while its expression runs.
void CChecker::CheckAssignment(const CStep& step) {
    WarnBareElse(step.shape.target, step.shape.start);
    WarnUpdateAssignment(step);
    WarnIncrement(step.shape.target, step.shape.start);
    WarnRunOn("assignment to " + ShownLine(step.shape.target), step.shape.expression);
    if (!CheckExpression(step.shape.expression, step.shape.start)) return;
    const std::string_view target = step.shape.target;
    if (IsSurelyReal(target, step.shape.start))
        return WarnWholeQuotient(m_tokens, step.shape.start, "the real variable " + Quoted(target));
    // A whole number of ticks is fine, until an angle or a step is worked
    // out from it.
    const auto read = IsGlobal(target) ? m_body->turtleReads.end() : m_body->turtleReads.find(target);
    if (read != m_body->turtleReads.end() && read->second->shape.start > step.shape.start)
        WarnWholeQuotient(m_tokens, step.shape.start,
                          Quoted(target) + ", which " + ShownLine(read->second->shape.keyword) + " on line " +
                              std::to_string(LineOf(read->second->shape.start)) + " is worked out from,");
}

// The arguments are worked out on the called function's frame, so an error
// in one is reported at the line of that function's "{".
void CChecker::CheckCall(const CStep& step) {
    const CCallTarget* callee = m_run.Functions().Find(step.shape.keyword);
    if (!callee) {
        WarnBareElse(step.shape.keyword, step.shape.start);
        WarnIncrement(step.shape.keyword, step.shape.start);
        WarnMisspeltCall(step.shape.keyword, step.shape.start);
        return ErrorQuoting(kMsgGrammarOpen, step.shape.keyword, step.shape.next);
    }
    WarnCallArguments(step, *callee);
    if (const auto found = m_bodyOf.find(callee); found != m_bodyOf.end()) WarnSharedCounter(step, *found->second);
    CCommaPieces pieces(step.shape.argText);
    for (size_t i = 0; i < callee->params.size(); ++i) {
        std::string_view piece;
        if (!pieces.Next(piece)) return;
        if (callee->params[i].kind != EParamKind::Arg) continue;
        WarnCallerLocals(step, *callee, i, piece);
        m_scope = nullptr;  // worked out where this body's locals are out of sight
        const bool checked = CheckExpression(piece, callee->bodyStart, LineOf(step.shape.start));
        m_scope = m_body;
        if (!checked) return;
    }
}

void CChecker::CheckPrint(const CStep& step) {
    m_inPrint = true;
    for (std::string_view arg : step.args)
        if (!CheckExpression(arg, step.shape.next)) break;
    m_inPrint = false;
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
    if (loop.open >= 0) m_loops.push_back({loop.close, loop.step, loop.initName, step.shape.start});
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

void CChecker::CheckJoyGetKeyCode(const CStep& step) {
    if (step.args.size() < 2) return Error(kMsgJoyArgs, step.shape.next);
    CheckExpression(step.args[1], step.shape.next);
}

}  // namespace checker

using checker::CChecker;


std::vector<CDiagnostic> CheckScriptText(std::string bytes, ETextEncoding encoding, ELanguage language) {
    CEvaluator run;
    run.SetScript(std::move(bytes), encoding);
    CChecker checker(run, language);
    try {
        run.Functions().Build(run.Text());
    } catch (const CScriptError& error) {
        checker.Report(error);  // without the table no body can be found
        return checker.Finish();
    }
    checker.CheckDeclarations();
    checker.CheckFunctions();
    checker.WarnInvisibleCharacters();
    return checker.Finish();
}

std::vector<CDiagnostic> CheckScriptFile(const std::string& path, EEncodingChoice choice, ELanguage language) {
    std::string bytes;
    ETextEncoding encoding = ETextEncoding::Cp932;
    if (!LoadScript(path, choice, bytes, encoding))
        return {{0, ESeverity::Error, MessageIn(language, kMsgSourceUnreadable)}};
    return CheckScriptText(std::move(bytes), encoding, language);
}
