// state.cpp: the frame stack, the scope rule and the error position.
#include "model/state.h"

#include "script/fatal.h"
#include "script/source.h"

void CRunState::SetScript(std::string bytes, ETextEncoding encoding) {
    StripLineComments(bytes, encoding);
    SetText(CPreparedText(std::move(bytes), encoding));
}

// Frames move when the stack grows; their lists' storage moves with them,
// but variables found in them are looked up again all the same.
void CRunState::AddFrame() {
    m_frames.emplace_back(&m_names);
    m_framesMade = static_cast<int32_t>(m_frames.size());
    m_names.NoteVariableMove();
}

const CVariable* CRunState::FindVariable(std::string_view name) const {
    const int32_t id = m_names.Find(name);
    return id < 0 ? nullptr : FindVariable(id);
}

void CRunState::Fail(std::string_view message) const { FailAt(message, m_frameCount == 0 ? 0 : Top().m_pos); }

void CRunState::FailAt(std::string_view message, int32_t offset) const { ScriptFatal(message, m_text, offset); }

void CRunState::FailQuotingAt(std::string_view messageOpen, std::string_view quoted, int32_t offset) const {
    ScriptFatalQuoting(messageOpen, quoted, m_text, offset);
}
