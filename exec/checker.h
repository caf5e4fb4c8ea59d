// checker.h: the checker's state and steps, shared by the walk that finds
// the errors a run would stop at (check.cpp) and the warnings about code
// that runs but does not do what it seems to (warnings.cpp).
//
// Only the checker's files (check*.cpp, warnings.cpp) and the built-in
// table include this; the rest of the program sees check.h.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "exec/check.h"
#include "exec/decode.h"
#include "expr/evaluate.h"
#include "expr/tokens.h"
#include "script/codepage.h"
#include "script/fatal.h"
#include "script/source.h"

namespace checker {


using CNameSet = std::unordered_set<std::string_view>;

// A statement as the walk decoded it, with a built-in's argument list.
struct CStep {
    CStatementShape shape;
    std::vector<std::string_view> args;
};

// A value a statement stores into a name, for the survey of the names
// that surely hold whole numbers or surely real ones (check_kinds.cpp).
enum class EStoredKind : uint8_t { OfExpression, Whole, Real, Unknown };
struct CStore {
    std::string_view name;
    std::string_view expression;  // with OfExpression; once settled, the name whose kind it copies
    EStoredKind kind = EStoredKind::OfExpression;
    int32_t at = -1;  // a local's assignment: the statement's first byte
};

// How many stores into a name are surely real and how many are not, and
// where the last of the others stands.
struct CRealStoreCount {
    int32_t real = 0;
    int32_t other = 0;
    int32_t otherAt = -1;
};
using CRealStores = std::unordered_map<std::string_view, CRealStoreCount>;

// How an expression surely computes in integer mode: its whole first
// operand, why it is whole and how to make it real.
struct CIntegerMode {
    const std::string_view* decider = nullptr;  // null: real mode, or not surely integer mode
    std::string why;
    std::string fix;
};

// A function whose body a call runs, decoded.
struct CBody {
    const CCallTarget* target = nullptr;
    std::vector<CStep> steps;
    CNameSet locals;  // what its statements and its bound parameters store into
    // The stores into its locals, its parameters' bindings by every call
    // among them, and the globals its for loops count with, its own and
    // those of the functions it calls.
    std::vector<CStore> localStores;
    CNameSet globalCounters;
    // Its locals that surely hold whole or real numbers once stored, and
    // where each first gets a value a run surely passes (a parameter: the
    // body's start).
    CNameSet wholeLocals;
    CNameSet realLocals;
    std::unordered_map<std::string_view, int32_t> surelyStoredAt;
    CRealStores realStores;
    // Its locals that an angle or a step is worked out from, each with the
    // first such statement: a whole quotient stored there is a loss.
    std::unordered_map<std::string_view, const CStep*> turtleReads;
};

// A loop that a run passing this point has open.
struct COpenLoop {
    int32_t close = 0;      // its block's "}"
    std::string_view step;  // a for's step expression, after its "="; empty for while
    std::string_view counter;  // a for's variable
    int32_t start = 0;         // the loop statement's first byte
};

// An if or else, with the block right after it when there is one.
struct CBranch {
    int32_t start = 0;
    int32_t open = -1;
    int32_t close = -1;
};

class CChecker {
public:
    explicit CChecker(CEvaluator& run, ELanguage language = ELanguage::Japanese)
        : m_run(run), m_lines(run.Text().View()), m_language(language) {}

    void Report(const CScriptError& error);
    void CheckDeclarations();
    void CheckFunctions();
    std::vector<CDiagnostic> Finish();

    // The rules the built-in table (builtin_table.cpp) names, one a built-in.
    void CheckPrint(const CStep& step);
    void CheckMessage(const CStep& step);
    void CheckIf(const CStep& step);
    void CheckElse(const CStep& step);
    void CheckLoop(const CStep& step);
    void CheckBreak(const CStep& step);
    void CheckFirstExpression(const CStep& step);
    void CheckStepSize(const CStep& step);
    void CheckAngle(const CStep& step);
    void CheckJoyGetKeyCode(const CStep& step);
    void CheckNothing(const CStep&) {}
    void WarnInvisibleCharacters();

private:

    // ---- reports ----------------------------------------------------------
    std::string_view Text() const { return m_run.Text().View(); }
    ETextEncoding Encoding() const { return m_run.Text().Encoding(); }
    int32_t OffsetOf(std::string_view piece) const { return static_cast<int32_t>(piece.data() - Text().data()); }
    int32_t LineOf(int32_t offset) const { return m_lines.LineAt(offset); }
    std::string Shown(std::string_view script) const { return ScriptTextToUtf8(script, Encoding()); }
    // A piece of the script as a finding shows it: on one line, cut at the
    // line's end with "…", so that a finding is always one row.
    std::string ShownLine(std::string_view script) const;
    std::string Quoted(std::string_view script) const {
        std::string quoted(1, '\'');
        quoted += ShownLine(script);
        quoted += '\'';
        return quoted;
    }
    void Error(std::string_view message, int32_t offset) {
        m_out.push_back({LineOf(offset), ESeverity::Error, MessageIn(m_language, message)});
    }
    void ErrorQuoting(std::string_view messageOpen, std::string_view quoted, int32_t offset) {
        m_out.push_back({LineOf(offset), ESeverity::Error,
                         QuotingMessageIn(m_language, messageOpen, ScriptLine(quoted), Encoding())});
    }
    // `script` up to its first line feed, with "…" in the script's encoding
    // when it goes on.
    std::string ScriptLine(std::string_view script) const;
    // A warning inside text a faulty statement swallowed only follows from
    // that fault, and is left out.
    void Warn(int32_t offset, std::string text) {
        if (offset >= m_swallowedFrom && offset < m_swallowedTo) return;
        m_out.push_back({LineOf(offset), ESeverity::Warning, std::move(text)});
    }

    // ---- the walk ---------------------------------------------------------
    void Walk(CBody& body);
    void Survey(CBody& body);
    void Store(CBody& body, std::string_view name);
    bool IsGlobal(std::string_view name) const { return m_run.Globals().Find(name) != nullptr; }
    bool IsAssigned(std::string_view name) const { return IsGlobal(name) || m_assigned.count(name) != 0; }
    void CheckBody(const CBody& body);
    void PassLoopEnds(int32_t pos);

    // ---- statements -------------------------------------------------------
    bool CheckExpression(std::string_view expression, int32_t reportAt, int32_t callLine = 0);
    void CheckAssignment(const CStep& step);
    void CheckCall(const CStep& step);
    void CheckSkippable(int32_t at);
    void CheckLoopArguments(const CLoopShape& loop, int32_t at);

    // ---- what kind of number a global holds (check_kinds.cpp) --------------
    void NoteStore(std::string_view name, std::string_view expression, EStoredKind kind = EStoredKind::OfExpression) {
        m_stores.push_back({name, expression, kind});
    }
    void NoteDeclaration(std::string_view name, std::string_view expression);
    void NoteCallStores(const CStep& step, const CCallTarget& callee);
    void SurveyKinds(const CCallTarget* main);
    void SettleStore(CStore& store);
    void DropUnsure(const std::vector<CStore>& stores, EStoredKind kind, CNameSet& sure);
    void NoteLocalStores(std::vector<CBody>& bodies);
    void NoteBindings(CBody& callee, const CStep& call);
    void NoteBodyStores(CBody& body);
    CStore LocalStore(std::string_view name, std::string_view expression,
                      const std::function<bool(std::string_view)>& inScope,
                      const std::function<bool(std::string_view)>& mayExist);
    void SurveyLocalKinds(CBody& body);
    bool IsSurelyWhole(std::string_view name, int32_t at) const;
    bool IsSurelyReal(std::string_view name, int32_t at) const;
    bool IsTruncatedVariable(std::string_view name, int32_t at) const {
        return IsSurelyReal(name, at) && m_loopCounters.count(name) == 0;
    }

    // ---- the language's traps, each with a code (check_traps.cpp) ---------
    void WarnArgumentCount(const CStep& step);
    void WarnCallArguments(const CStep& step, const CCallTarget& callee);
    void WarnBareElse(std::string_view name, int32_t at);
    void WarnIntegerMode(const CTokenList& tokens, int32_t at);
    void WarnRealArgument(const CStep& step);
    void WarnWholeQuotient(const CTokenList& tokens, int32_t at, const std::string& feeds);
    CIntegerMode IntegerModeOf(const CTokenList& tokens, int32_t at) const;
    void WarnDivisionByZero(const CTokenList& tokens, int32_t at);
    void WarnMissingOperators(const CTokenList& tokens);
    void WarnUpdateAssignment(const CStep& step);
    void WarnIncrement(std::string_view head, int32_t at);
    void WarnText(const CTokenList& tokens);
    void WarnMisspeltCall(std::string_view keyword, int32_t at);
    void NoteTiming(const CStep& step, int32_t previousEnd);
    void WarnSharedCounter(const CStep& step, const CBody& callee);
    void GatherCounters(std::vector<CBody>& bodies);

    // ---- warnings ---------------------------------------------------------
    void WarnSigns(const CTokenList& tokens);
    void WarnUnassigned(const CTokenList& tokens);
    bool WarnRunOn(const std::string& what, std::string_view expression);
    void WarnCallerLocals(const CStep& step, const CCallTarget& callee, size_t index, std::string_view piece);
    void WarnElseFlag(const CStep& step);
    void RecordBranch(const CStep& step);
    void WarnOutOfRange(const CStep& step, double limit, std::string_view why, std::string_view advice);
    std::optional<double> ConstantValue(std::string_view expression);

    CEvaluator& m_run;
    const CLineIndex m_lines;
    const ELanguage m_language;
    std::vector<CDiagnostic> m_out;
    CNameSet m_assigned;  // stored into by some statement or bound as an arg parameter
    CTokenList m_tokens;
    // The body being checked, what a run passing through it has open, and
    // the names already warned about in it.
    const CBody* m_body = nullptr;
    std::vector<COpenLoop> m_loops;
    std::vector<CBranch> m_branches;
    CNameSet m_warnedNames;
    std::unordered_map<const CCallTarget*, const CBody*> m_bodyOf;
    const CBody* m_scope = nullptr;  // whose locals the expression being checked sees; null: none judged
    // A setStepSize no wait has followed yet, in straight-line code; print's
    // arguments being checked; the statement being checked had an error.
    const CStep* m_unwaitedStep = nullptr;
    bool m_inPrint = false;
    int32_t m_statementAt = 0;  // the first byte of the statement being checked
    int32_t m_swallowedFrom = 0;
    int32_t m_swallowedTo = 0;
    // Every store the walk found; the declared globals, and those of them
    // that surely hold whole numbers, or surely real ones, wherever they are
    // read.
    std::vector<CStore> m_stores;
    CNameSet m_declared;
    CNameSet m_wholeGlobals;
    CNameSet m_realGlobals;
    // The names for loops count with: real, but most often whole numbers,
    // which integer mode leaves as they are.
    CNameSet m_loopCounters;
    CRealStores m_realStores;
};

}  // namespace checker
