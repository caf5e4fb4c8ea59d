// host.cpp: the standard host: standard output, real sleeping, no joystick.
#include "exec/host.h"

#include <chrono>
#include <cstdio>
#include <thread>

void CScriptHost::Write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void CScriptHost::EndLine() {
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void CScriptHost::Wait(int32_t milliseconds) {
    if (milliseconds <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t CScriptHost::JoyGetNumDevs() { return 0; }

uint32_t CScriptHost::JoyGetPos(uint32_t, CJoyInfo&) { return MMSYSERR_NODRIVER; }
