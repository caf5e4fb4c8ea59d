// timeline.cpp: going back by replay, and the recorded joystick answers.
#include "debugger/timeline.h"

#include <algorithm>

uint32_t CReplayedJoysticks::JoyGetNumDevs() {
    // During a replay, answers come back in recorded order, whatever the call asks.
    if (m_next < m_answers.size()) return m_answers[m_next++].result;
    const uint32_t result = m_live.JoyGetNumDevs();
    // Past the recording, a live answer is appended and `m_next` set to the end, so later calls
    // stay live.
    m_answers.push_back({result, {}});
    m_next = m_answers.size();
    return result;
}

uint32_t CReplayedJoysticks::JoyGetPos(uint32_t id, CJoyInfo& info) {
    if (m_next < m_answers.size()) {
        // The recorded info is restored along with the result.
        info = m_answers[m_next].info;
        return m_answers[m_next++].result;
    }
    const uint32_t result = m_live.JoyGetPos(id, info);
    m_answers.push_back({result, info});
    m_next = m_answers.size();
    return result;
}

CTimeline::CTimeline(std::string bytes, std::string mainArgs, ETextEncoding encoding, CJoystickSource& joysticks)
    : m_bytes(std::move(bytes)), m_mainArgs(std::move(mainArgs)), m_encoding(encoding), m_joysticks(joysticks) {
    Restart();
}

void CTimeline::Restart() {
    // The breakpoints pass from the old run to the new one; on the first call there is no old run.
    std::set<int32_t> breakpoints;
    if (m_run) breakpoints = m_run->Breakpoints();
    m_output.Clear();
    // Rewinding before the new run starts makes its first joystick question get the first recorded
    // answer. Clearing the output keeps replayed text from doubling.
    m_joysticks.Rewind();
    m_run = std::make_unique<CDebugRun>(m_output, m_joysticks);
    for (const int32_t line : breakpoints) m_run->SetBreakpoint(line, true);
    m_run->Start(m_bytes, m_mainArgs, m_encoding);
}

CDebugRun& CTimeline::GoOn() {
    // The current point becomes the end of the history, so later points leave the slider.
    m_furthest = m_run->StatementsRun();
    m_joysticks.DropLater();
    return *m_run;
}

void CTimeline::GoTo(int64_t k) {
    // With a furthest of 50, k 80 becomes 50 and k -1 becomes 0. Going back restarts and replays
    // from statement 0.
    k = std::clamp<int64_t>(k, 0, m_furthest);
    if (k < m_run->StatementsRun()) Restart();
    m_run->RunTo(k);
}
