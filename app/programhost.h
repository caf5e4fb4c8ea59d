// programhost.h: the base of the program's script hosts.
//
// The window and the headless runner give the script hosts that share two
// things: joysticks through SDL, and standard output checked after every line
// the script prints, so that output lost on the way ends the program with
// exit code 1 (streams.h). The interpreter's own standard host only flushes.
#pragma once

#include "app/joystick_sdl.h"

class CProgramHost : public CSdlJoystickHost {
public:
    using CSdlJoystickHost::CSdlJoystickHost;

    void EndLine() override;
};
