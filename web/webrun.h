// webrun.h: one script's run for the JavaScript host, on a virtual clock.
//
// The browser and Node.js cannot block, so the run never waits itself: each
// slice ends at a wait, and the caller advances the virtual clock (at once,
// or on its own timer) and resumes. The host is made of the core's parts:
// output collected until the caller takes it, the virtual clock with its
// turtle and canvas, and the joysticks the page installs (or none).
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exec/clock.h"
#include "exec/cmdline.h"
#include "exec/host.h"
#include "exec/run.h"
#include "exec/stepobserver.h"

// What a slice of the run ended with; the numbers are what JavaScript sees.
enum class ESliceEnd : int32_t { Wait = 0, Budget = 1, Returned = 2, Error = 3 };

// The joystick source: the JavaScript host answers, or nobody does.
class CWebJoysticks final : public CJoystickSource {
public:
    static void SetInstalled(bool installed) { s_installed = installed; }
    uint32_t JoyGetNumDevs() override;
    uint32_t JoyGetPos(uint32_t id, CJoyInfo& info) override;

private:
    static inline bool s_installed = false;
};

// print and message collected until the caller takes them.
class CCollectedOutput final : public COutputSink {
public:
    void Write(std::string_view bytes) override { m_text.append(bytes); }
    void EndLine() override { m_text += '\n'; }
    std::string Take() { return std::exchange(m_text, {}); }

private:
    std::string m_text;
};

// Counts the steps taken with the pen down, for the page's description of
// the drawing. A batch of steps reads the turtle once, so the pen is the
// same for every step of it.
class CPenStepCounter final : public CStepObserver {
public:
    explicit CPenStepCounter(const CTurtleSnapshot& turtle) : m_turtle(turtle) {}
    void AfterSteps(int64_t before, int64_t after, const CTurtleStep*, CTurtleCanvas&) override {
        if (m_turtle.Read().penDown != 0.0) m_penSteps += after - before;
    }
    int64_t PenSteps() const { return m_penSteps; }

private:
    const CTurtleSnapshot& m_turtle;
    int64_t m_penSteps = 0;
};

class CWebRun {
public:
    CWebRun(std::string bytes, EEncodingChoice choice, std::string args, int64_t ticks);

    ESliceEnd Slice(int64_t budget);
    int32_t WaitMs() const { return m_waitMs; }
    const CScriptError& Error() const { return m_error; }
    // The error as the program reports it: in `language`, naming the script
    // `file` in English.
    void SetReport(ELanguage language, std::string file);
    std::string ErrorReport() const;

    // Ends the run after `statements` statements, as the fuzz runs end: for
    // the differential test, whose generated scripts may never end.
    void LimitStatements(int64_t statements) { m_run.SetStatementBudget(statements); }
    // The run ends before it starts, with `error` as its first slice's end.
    void FailUnread(CScriptError error) { m_unread = std::move(error); }

    // The virtual clock: advances by max(ms, 0) and takes the steps that fall
    // due; true once the step limit is reached.
    bool AdvanceClock(int32_t milliseconds);
    CVirtualClock& Clock() { return m_clock; }
    std::string TakeOutput() { return m_output.Take(); }
    // The frame after the last step, as RGBA bytes.
    const std::vector<uint8_t>& FrameRgba();
    // Where the turtle stands and what it has drawn, as one line of JSON:
    // {"shown", "x", "y" (pixels from the top left), "heading" (degrees,
    // anticlockwise from the right), "pen", "steps", "penSteps"}.
    std::string TurtleSummary() const;

private:
    ESliceEnd Fail(CScriptError error);

    CScriptRun m_run;
    CCollectedOutput m_output;
    CVirtualClock m_clock;
    CWebJoysticks m_joysticks;
    CPenStepCounter m_penSteps;
    CComposedHost m_host;
    std::string m_bytes;
    ETextEncoding m_encoding;
    std::string m_args;
    bool m_started = false;
    bool m_over = false;
    std::optional<CScriptError> m_unread;
    int32_t m_waitMs = 0;
    CScriptError m_error{std::string(), 0};
    CCommandLine m_report;  // the language and script the report names
    std::vector<uint8_t> m_rgba;
};
