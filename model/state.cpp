// state.cpp: the frame stack, the scope rule and the error position.
#include "model/state.h"

#include "script/fatal.h"

CFrame& CRunState::PushFrame(int32_t pos, int32_t end) {
    CFrame& frame = m_frames.emplace_back();
    frame.m_pos = pos;
    frame.m_end = end;
    return frame;
}

const CVariable* CRunState::FindVariable(std::string_view name) const {
    if (const CVariable* global = m_globals.Find(name)) return global;
    return m_frames.empty() ? nullptr : Top().m_locals.Find(name);
}

void CRunState::AssignInt(std::string_view name, int32_t value) {
    if (CVariable* global = m_globals.Find(name)) m_globals.StoreInt(*global, name, value);
    else Top().m_locals.SetInt(name, value);
}

void CRunState::AssignReal(std::string_view name, double value) {
    if (CVariable* global = m_globals.Find(name)) m_globals.StoreReal(*global, name, value);
    else Top().m_locals.SetReal(name, value);
}

void CRunState::Fail(std::string_view message) const { FailAt(message, m_frames.empty() ? 0 : Top().m_pos); }

void CRunState::FailAt(std::string_view message, int32_t offset) const { ScriptFatal(message, m_text, offset); }

void CRunState::FailQuotingAt(std::string_view messageOpen, std::string_view quoted, int32_t offset) const {
    ScriptFatalQuoting(messageOpen, quoted, m_text, offset);
}
