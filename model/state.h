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
#include <string>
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
    // The script's bytes made the text every stage reads: comments stripped.
    void SetScript(std::string bytes, ETextEncoding encoding);

    CFunctionTable& Functions() { return m_functions; }
    const CFunctionTable& Functions() const { return m_functions; }
    CNameTable& Names() { return m_names; }
    CVarTable& Globals() { return m_globals; }
    const CVarTable& Globals() const { return m_globals; }
    // What the canvas reads; any thread may read it while the run goes on.
    const CTurtleSnapshot& Turtle() const { return m_turtle; }

    // ---- frames -----------------------------------------------------------
    bool HasFrame() const { return m_frameCount > 0; }
    CFrame& Top() { return *m_top; }
    const CFrame& Top() const { return *m_top; }
    // The number of frames below the top one: 0 while main runs.
    int32_t Depth() const { return m_frameCount - 1; }
    // A reference to a frame lasts only until the next push.
    CFrame& PushFrame(int32_t pos, int32_t end) {
        if (m_frameCount == m_framesMade) AddFrame();
        m_top = m_frames.data() + m_frameCount++;
        m_top->Reset(pos, end, m_text.Size());
        return *m_top;
    }
    // The frame's storage stays for the next push at this depth; the frames
    // are one array, so the caller's is the one below.
    void PopFrame() {
        --m_frameCount;
        m_top = m_frameCount > 0 ? m_top - 1 : nullptr;
    }
    // The bottom frame, main's, which stays after main has returned; null
    // before main starts.
    const CFrame* MainFrame() const { return m_frameCount > 0 ? &m_frames.front() : nullptr; }
    // The frame at `depth` (0: main's, Depth(): the top one), for whoever
    // shows the call stack.
    const CFrame& FrameAt(int32_t depth) const { return m_frames[static_cast<size_t>(depth)]; }
    const CNameTable& Names() const { return m_names; }

    // ---- the scope rule ---------------------------------------------------
    // Globals win; then the top frame's locals. A name's scope can change
    // during a run (plim and joyGetKeyCode create globals), so the rule is
    // followed at every access: one load for the globals, a short search of
    // the locals.
    const CVariable* FindVariable(int32_t id) const {
        if (const CVariable* global = m_globals.FindIndexed(id)) return global;
        return m_top ? m_top->m_locals.FindListed(id) : nullptr;
    }
    // FindVariable for a caller that stores into the variable it finds:
    // `global` tells which table holds it (a global may publish to the
    // canvas, so it is stored through the table).
    CVariable* FindVariableToStore(int32_t id, bool& global) {
        global = true;
        if (CVariable* v = m_globals.FindIndexed(id)) return v;
        global = false;
        return m_top ? m_top->m_locals.FindListed(id) : nullptr;
    }
    // Stores into the variable `v` that FindVariableToStore found for `id`.
    void StoreFoundInt(CVariable& v, bool global, int32_t id, int32_t value) {
        if (global) m_globals.StoreInt(v, id, value);
        else v.SetInt(value);
    }
    void StoreFoundReal(CVariable& v, bool global, int32_t id, double value) {
        if (global) m_globals.StoreReal(v, id, value);
        else v.SetReal(value);
    }
    [[gnu::always_inline]] void AssignInt(int32_t id, int32_t value) {
        if (CVariable* global = m_globals.FindIndexed(id)) m_globals.StoreInt(*global, id, value);
        else LocalSlot(id).SetInt(value);
    }
    void AssignReal(int32_t id, double value) {
        if (CVariable* global = m_globals.FindIndexed(id)) m_globals.StoreReal(*global, id, value);
        else LocalSlot(id).SetReal(value);
    }
    // The top frame's variable `id`, added when it has none. Locals never
    // publish to the canvas, so they are stored into directly.
    // A call's parameter `id`, bound on the frame just pushed: a global of
    // the name takes the value, as an assignment's would, or else a local;
    // a parameter whose name no earlier one of the call has makes it
    // without a search.
    CVariable* BindingSlot(int32_t id, bool firstOfName) {
        if (m_globals.FindIndexed(id)) return nullptr;
        return firstOfName ? &Top().m_locals.AddListed(id) : &LocalSlot(id);
    }
    CVariable& LocalSlot(int32_t id) {
        CVarTable& locals = Top().m_locals;
        CVariable* local = locals.FindListed(id);
        return local ? *local : locals.AddListed(id);
    }
    // The same by name:
    const CVariable* FindVariable(std::string_view name) const;
    void AssignInt(std::string_view name, int32_t value) { AssignInt(m_names.Intern(name), value); }
    void AssignReal(std::string_view name, double value) { AssignReal(m_names.Intern(name), value); }

    // ---- errors -----------------------------------------------------------
    // Throws the report of `message` at the top frame's position (line 1
    // when no frame runs).
    [[noreturn]] void Fail(std::string_view message) const;
    [[noreturn]] void FailAt(std::string_view message, int32_t offset) const;
    // A message that quotes a piece of the script (ScriptFatalQuoting).
    [[noreturn]] void FailQuotingAt(std::string_view messageOpen, std::string_view quoted, int32_t offset) const;

private:
    // Kept out of the push, which runs at every call: a new depth is rare.
    [[gnu::noinline]] void AddFrame();

    CPreparedText m_text;
    CFunctionTable m_functions;
    CTurtleSnapshot m_turtle;
    CNameTable m_names;
    CVarTable m_globals{&m_turtle, &m_names};
    std::vector<CFrame> m_frames;  // [0, m_frameCount) are in use
    int32_t m_frameCount = 0;
    int32_t m_framesMade = 0;  // m_frames.size(), without the division a vector's size costs
    CFrame* m_top = nullptr;  // the top frame, read by every statement and operand
};
