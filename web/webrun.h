// webrun.h: one script's run for the JavaScript host, on a virtual clock.
//
// The browser and Node.js cannot block, so the host never sleeps: the run
// hands each wait to its caller, which advances the clock (at once, or on
// its own timer) and resumes. Output is collected until the caller takes
// it; the turtle steps as in a headless run, and the frame is kept for the
// caller to copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exec/host.h"
#include "exec/run.h"
#include "model/canvas.h"

// What a slice of the run ended with; the numbers are what JavaScript sees.
enum class ESliceEnd : int32_t { Wait = 0, Budget = 1, Returned = 2, Error = 3 };

// The joystick source: the JavaScript host answers, or nobody does.
class CWebJoysticks {
public:
    static void SetInstalled(bool installed) { s_installed = installed; }
    static uint32_t NumDevs();
    static uint32_t GetPos(uint32_t id, CJoyInfo& info);

private:
    static inline bool s_installed = false;
};

class CWebHost : public CScriptHost {
public:
    CWebHost(const CTurtleSnapshot& turtle, int64_t stepLimit);

    void Write(std::string_view bytes) override { m_output.append(bytes); }
    void EndLine() override { m_output += '\n'; }
    // Slices hand each wait to the caller instead; a run that is not sliced
    // waits on the virtual clock.
    void Wait(int32_t milliseconds) override;
    uint32_t JoyGetNumDevs() override { return CWebJoysticks::NumDevs(); }
    uint32_t JoyGetPos(uint32_t id, CJoyInfo& info) override { return CWebJoysticks::GetPos(id, info); }

    // The virtual clock: advances by max(ms, 0) and takes the steps that fall
    // due (one per multiple of 10 ms reached); true once the limit is reached.
    bool AdvanceClock(int32_t milliseconds);
    void TakeSteps(int64_t count);
    int64_t Steps() const { return m_steps; }
    bool LimitReached() const { return m_stepLimit >= 0 && m_steps >= m_stepLimit; }
    // The frame after the last step, as RGBA bytes.
    const std::vector<uint8_t>& FrameRgba();
    std::string TakeOutput() { return std::exchange(m_output, {}); }

private:
    const CTurtleSnapshot& m_turtle;
    int64_t m_stepLimit;
    int64_t m_clockMs = 0;
    int64_t m_steps = 0;
    CTurtleCanvas m_canvas;
    std::string m_output;
    std::vector<uint8_t> m_rgba;
};

class CWebRun {
public:
    CWebRun(std::string bytes, EEncodingChoice choice, std::string args, int64_t ticks);

    ESliceEnd Slice(int64_t budget);
    // Ends the run after `statements` statements, as the fuzz runs end: for
    // the differential test, whose generated scripts may never end.
    void LimitStatements(int64_t statements) { m_run.SetStatementBudget(statements); }
    // The run ends before it starts, with `error` as its first slice's end.
    void FailUnread(CScriptError error) { m_unread = std::move(error); }
    CWebHost& Host() { return m_host; }
    int32_t WaitMs() const { return m_waitMs; }
    const CScriptError& Error() const { return m_error; }

private:
    ESliceEnd Fail(CScriptError error);

    CScriptRun m_run;
    CWebHost m_host;
    std::string m_bytes;
    ETextEncoding m_encoding;
    std::string m_args;
    bool m_started = false;
    bool m_over = false;
    std::optional<CScriptError> m_unread;
    int32_t m_waitMs = 0;
    CScriptError m_error;
};

// The bytes a script file's content gives the run: up to the first NUL, and
// without a byte-order mark when it is read as UTF-8.
ETextEncoding PrepareScriptBytes(std::string& bytes, EEncodingChoice choice);

// "quillpath: the script stopped: " and why, for an exception that escaped
// the run (a failed allocation above all).
CScriptError StoppedError(const std::exception_ptr& escaped);
