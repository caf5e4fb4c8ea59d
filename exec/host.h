// host.h: what the statement executor needs from the program around it.
//
// The interpreter core knows nothing of windows, clocks or devices. The
// program installs a host that writes the output of print and message,
// carries out wait, and answers the joystick queries; the window, the
// headless runner and the tests each provide their own.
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

// The base class is the standard host, which a run uses unless it is given
// another: it writes to stdout, sleeps for real and has no joystick driver.
class CScriptHost {
public:
    virtual ~CScriptHost() = default;

    // Output of print and message: the pieces of a line as they are produced,
    // then the end of the line, which also flushes.
    virtual void Write(std::string_view bytes);
    virtual void EndLine();

    // wait(ms) after truncation; negative values are passed through as they are.
    virtual void Wait(int32_t milliseconds);

    virtual uint32_t JoyGetNumDevs();
    virtual uint32_t JoyGetPos(uint32_t id, CJoyInfo& info);
};
