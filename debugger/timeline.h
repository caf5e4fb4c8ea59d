// timeline.h: a run that can be taken back to any earlier point.
//
// Every statement a run executes has a number (debugrun.h); the timeline
// takes the run to any point K, K statements run, with the drawing, the
// output, the next statement and the variables exactly as they were when
// statement K + 1 was about to begin. Runs are deterministic: the clock is
// virtual, and the joystick answers are recorded as they come and given back
// in the same order when the run is replayed. Going back replays the run
// from its start at full speed; going forward runs on. Running on from an
// earlier point drops the later history, the recorded answers with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exec/host.h"
#include "debugger/debugrun.h"

// The joysticks of a run that may be replayed: answers from the recording
// while it lasts, then from the live source, recorded as they come.
class CReplayedJoysticks final : public CJoystickSource {
public:
    explicit CReplayedJoysticks(CJoystickSource& live) : m_live(live) {}
    uint32_t JoyGetNumDevs() override;
    uint32_t JoyGetPos(uint32_t id, CJoyInfo& info) override;

    // The next answer is the first recorded one again.
    void Rewind() { m_next = 0; }
    // The answers after those given so far are forgotten.
    void DropLater() { m_answers.resize(m_next); }

private:
    struct CAnswer {
        uint32_t result;
        CJoyInfo info;
    };
    CJoystickSource& m_live;
    std::vector<CAnswer> m_answers;
    size_t m_next = 0;
};

// What a run printed, kept so that a point of the timeline shows the output
// as it stood.
class CKeptOutput final : public COutputSink {
public:
    void Write(std::string_view bytes) override { m_text.append(bytes); }
    void EndLine() override { m_text += '\n'; }
    const std::string& Text() const { return m_text; }
    void Clear() { m_text.clear(); }

private:
    std::string m_text;
};

class CTimeline {
public:
    // `joysticks` must outlive the timeline.
    CTimeline(std::string bytes, std::string mainArgs, ETextEncoding encoding, CJoystickSource& joysticks);

    // The run at the current point, to read; breakpoints set on it stay
    // across moves of the timeline.
    CDebugRun& Run() { return *m_run; }
    const std::string& Output() const { return m_output.Text(); }
    // The furthest point the run has reached: the slider's end.
    int64_t Furthest() const { return m_furthest; }
    // The run, for a move that makes history (a step, a continue): the
    // history after the current point is dropped first, the recorded
    // joystick answers with it. After the move, Moved().
    CDebugRun& GoOn();
    void Moved() { m_furthest = m_run->StatementsRun(); }

    // Takes the run to point `k` (clamped to the history): back by replay,
    // forward by running on, within what has been reached.
    void GoTo(int64_t k);
    void StepBack() { GoTo(m_run->StatementsRun() - 1); }
    void StepForward() { GoTo(m_run->StatementsRun() + 1); }

private:
    void Restart();

    std::string m_bytes;
    std::string m_mainArgs;
    ETextEncoding m_encoding;
    CReplayedJoysticks m_joysticks;
    CKeptOutput m_output;
    std::unique_ptr<CDebugRun> m_run;
    int64_t m_furthest = 0;
};
