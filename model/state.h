// state.h: the state of one run that every stage shares.
//
// CRunState is the bottom of the run object: the prepared text, the function
// table, the global variables with the turtle snapshot they publish to, and
// the stack of call frames. The expression evaluator (expr/) and the
// statement executor (exec/) build on it, each adding what it needs; every
// function of the core reaches the run through a reference to it, so two runs
// in one process share nothing.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/frame.h"
#include "model/functable.h"
#include "model/turtle.h"
#include "model/varstore.h"
#include "script/text.h"

class CRunState {
public:
    CRunState() = default;
    CRunState(const CRunState&) = delete;
    CRunState& operator=(const CRunState&) = delete;

    const CPreparedText& Text() const { return m_text; }
    void SetText(CPreparedText text) { m_text = std::move(text); }

    CFunctionTable& Functions() { return m_functions; }
    const CFunctionTable& Functions() const { return m_functions; }
    CVarTable& Globals() { return m_globals; }
    const CVarTable& Globals() const { return m_globals; }
    // What the canvas reads; any thread may read it while the run goes on.
    const CTurtleSnapshot& Turtle() const { return m_turtle; }

    // ---- frames -----------------------------------------------------------
    bool HasFrame() const { return !m_frames.empty(); }
    CFrame& Top() { return m_frames.back(); }
    const CFrame& Top() const { return m_frames.back(); }
    // The number of frames below the top one: 0 while main runs.
    int32_t Depth() const { return static_cast<int32_t>(m_frames.size()) - 1; }
    // A reference to a frame lasts only until the next push.
    CFrame& PushFrame(int32_t pos, int32_t end);
    void PopFrame() { m_frames.pop_back(); }
    // The bottom frame, main's, which stays after main has returned; null
    // before main starts.
    const CFrame* MainFrame() const { return m_frames.empty() ? nullptr : &m_frames.front(); }

    // ---- the scope rule ---------------------------------------------------
    // Globals win; then the top frame's locals. One lookup per table.
    const CVariable* FindVariable(std::string_view name) const;
    void AssignInt(std::string_view name, int32_t value);
    void AssignReal(std::string_view name, double value);

    // ---- errors -----------------------------------------------------------
    // Throws the report of `message` at the top frame's position (line 1
    // when no frame runs).
    [[noreturn]] void Fail(std::string_view message) const;
    [[noreturn]] void FailAt(std::string_view message, int32_t offset) const;
    // A message that quotes a piece of the script (ScriptFatalQuoting).
    [[noreturn]] void FailQuotingAt(std::string_view messageOpen, std::string_view quoted, int32_t offset) const;

private:
    CPreparedText m_text;
    CFunctionTable m_functions;
    CTurtleSnapshot m_turtle;
    CVarTable m_globals{&m_turtle};
    std::vector<CFrame> m_frames;
};
