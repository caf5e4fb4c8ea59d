// host.h: what the statement executor needs from the program around it.
//
// The interpreter core knows nothing of windows, clocks or devices. The
// program installs a host that writes the output of print and message,
// carries out wait, and answers the joystick queries; the window, the
// headless runner, the fuzzer and the tests each provide their own.
//
// A program's host is made of three parts, each chosen on its own: where the
// output goes (COutputSink), how a wait passes (CScriptTimer: real sleeping,
// or a virtual clock, clock.h) and where joysticks come from
// (CJoystickSource). CComposedHost puts them together.
#pragma once

#include <cstdint>
#include <string_view>

// The record the joystick position query fills; only the buttons are used.
struct CJoyInfo {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t buttons = 0;
};

// Result codes of the joystick query, as scripts see them.
enum : uint32_t {
    JOYERR_NOERROR = 0,
    MMSYSERR_NODRIVER = 6,
    MMSYSERR_INVALPARAM = 11,
    JOYERR_UNPLUGGED = 167,
};

// Output of print and message: the pieces of a line as they are produced,
// then the end of the line, which also flushes.
class COutputSink {
public:
    virtual ~COutputSink() = default;
    virtual void Write(std::string_view bytes) = 0;
    virtual void EndLine() = 0;
};

// How wait(ms) passes; `milliseconds` after truncation, negative values
// passed through as they are.
class CScriptTimer {
public:
    virtual ~CScriptTimer() = default;
    virtual void Wait(int32_t milliseconds) = 0;
};

// The two joystick queries of scripts, with the result codes above.
class CJoystickSource {
public:
    virtual ~CJoystickSource() = default;
    virtual uint32_t JoyGetNumDevs() = 0;
    virtual uint32_t JoyGetPos(uint32_t id, CJoyInfo& info) = 0;
};

// The standard parts: standard output flushed at every line end, real
// sleeping, and no joystick driver. Each is one object for the process.
COutputSink& StandardOutput();
CScriptTimer& RealSleep();
CJoystickSource& NoJoysticks();

// The interface the interpreter calls. The base class is the standard host,
// which a run uses unless it is given another: it is made of the standard
// parts.
class CScriptHost {
public:
    virtual ~CScriptHost() = default;

    virtual void Write(std::string_view bytes) { StandardOutput().Write(bytes); }
    virtual void EndLine() { StandardOutput().EndLine(); }
    virtual void Wait(int32_t milliseconds) { RealSleep().Wait(milliseconds); }
    virtual uint32_t JoyGetNumDevs() { return NoJoysticks().JoyGetNumDevs(); }
    virtual uint32_t JoyGetPos(uint32_t id, CJoyInfo& info) { return NoJoysticks().JoyGetPos(id, info); }

    // Called now and then while a run computes without waiting, printing or
    // reading a joystick, so that a host that gives up on a run (the window
    // running its script again) can end even a loop that only computes, by
    // throwing as it would from Wait. Nothing by default.
    virtual void BetweenSlices() {}
};

// A host of the parts it is given, which must outlive it.
class CComposedHost final : public CScriptHost {
public:
    CComposedHost(COutputSink& output, CScriptTimer& timer, CJoystickSource& joysticks)
        : m_output(output), m_timer(timer), m_joysticks(joysticks) {}

    void Write(std::string_view bytes) override { m_output.Write(bytes); }
    void EndLine() override { m_output.EndLine(); }
    void Wait(int32_t milliseconds) override { m_timer.Wait(milliseconds); }
    uint32_t JoyGetNumDevs() override { return m_joysticks.JoyGetNumDevs(); }
    uint32_t JoyGetPos(uint32_t id, CJoyInfo& info) override { return m_joysticks.JoyGetPos(id, info); }

private:
    COutputSink& m_output;
    CScriptTimer& m_timer;
    CJoystickSource& m_joysticks;
};
