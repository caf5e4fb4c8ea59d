// checker.h: the checker's state and steps, shared by the walk that finds
// the errors a run would stop at (check.cpp) and the warnings about code
// that runs but does not do what it seems to (warnings.cpp).
//
// Only the checker's two files and the built-in table include this; the
// rest of the program sees check.h.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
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

class CChecker {
public:
    explicit CChecker(CEvaluator& run) : m_run(run), m_lines(run.Text().View()) {}

    void Report(const CScriptError& error) { m_out.push_back({error.line, ESeverity::Error, error.message}); }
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

private:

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
    void CheckSkippable(int32_t at);
    void CheckLoopArguments(const CLoopShape& loop, int32_t at);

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

}  // namespace checker
