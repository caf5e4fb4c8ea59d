// host.cpp: the standard parts of a host: standard output, real sleeping,
// no joystick.
#include "exec/host.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

class CStdoutSink final : public COutputSink {
public:
    void Write(std::string_view bytes) override { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }
    void EndLine() override {
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
};

class CRealSleep final : public CScriptTimer {
public:
    void Wait(int32_t milliseconds) override {
        if (milliseconds <= 0) {
            std::this_thread::yield();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

class CNoJoysticks final : public CJoystickSource {
public:
    uint32_t JoyGetNumDevs() override { return 0; }
    uint32_t JoyGetPos(uint32_t, CJoyInfo&) override { return MMSYSERR_NODRIVER; }
};

}  // namespace

// The parts hold no state, so one of each serves every run and thread; they
// are never destroyed, since a script thread may still use them while the
// process ends.
COutputSink& StandardOutput() {
    static CStdoutSink* sink = new CStdoutSink;
    return *sink;
}

CScriptTimer& RealSleep() {
    static CRealSleep* timer = new CRealSleep;
    return *timer;
}

CJoystickSource& NoJoysticks() {
    static CNoJoysticks* source = new CNoJoysticks;
    return *source;
}
