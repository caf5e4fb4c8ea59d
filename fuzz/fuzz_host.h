// fuzz_host.h: the bounded headless run that the whole-script target uses.
//
// A fuzzer's input must end, and end soon, whatever it says: the run gets a
// budget of executed statements and of virtual ticks (never a wall clock, so
// that a finding replays the same way on any machine), and what the script
// prints is dropped rather than written to the fuzzer's output, or kept when
// two runs are to be compared. The canvas is small: the same drawing code,
// without a megabyte of pixels to allocate and clear for every input, and a
// turtle that soon leaves it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exec/clock.h"
#include "exec/host.h"

// Enough for the loops and recursions of real scripts to do real work, few
// enough that one input takes milliseconds.
inline constexpr int64_t kFuzzStatementBudget = 2000;
inline constexpr int64_t kFuzzTickBudget = 200;
inline constexpr int32_t kFuzzCanvasWidth = 64;
inline constexpr int32_t kFuzzCanvasHeight = 48;

// The script's output, kept or dropped.
class CFuzzOutput final : public COutputSink {
public:
    explicit CFuzzOutput(bool keep) : m_keep(keep) {}
    void Write(std::string_view bytes) override {
        if (m_keep) m_text.append(bytes);
    }
    void EndLine() override {
        if (m_keep) m_text += '\n';
    }
    const std::string& Text() const { return m_text; }

private:
    bool m_keep;
    std::string m_text;
};

// The virtual clock with the fuzzer's budget and canvas, the output sink and
// no joysticks.
class CFuzzHost {
public:
    CFuzzHost(const CTurtleSnapshot& turtle, bool keepOutput)
        : m_clock(turtle, kFuzzTickBudget, kFuzzCanvasWidth, kFuzzCanvasHeight), m_output(keepOutput) {}

    CScriptHost& Host() { return m_host; }
    CVirtualClock& Clock() { return m_clock; }
    const std::string& Output() const { return m_output.Text(); }

private:
    CVirtualClock m_clock;
    CFuzzOutput m_output;
    CComposedHost m_host{m_output, m_clock, NoJoysticks()};
};
