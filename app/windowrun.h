// windowrun.h: one run of the script in the window.
//
// The window runs the script again (Ctrl+R, --watch) in a fresh run: a new
// interpreter, turtle, clock and canvas, on a new script thread. The old run
// is told to stop; its script thread ends at its next wait, line of output or
// joystick query, or, in a loop that only computes, when the run next hands
// the host a pause between stretches of statements, and the run is freed once
// it has. Nothing of a stopped run reaches the window or the output again.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/windowclock.h"
#include "app/worker.h"
#include "exec/cmdline.h"
#include "exec/host.h"
#include "exec/run.h"
#include "model/canvas.h"

// The clock's host, until the run is stopped: from then on every call of the
// script throws CRunStopped, and the clock's waits do too.
class CStoppableHost final : public CScriptHost {
public:
    CStoppableHost(CScriptHost& host, CTurtleClock& clock) : m_host(host), m_clock(clock) {}

    void Stop() {
        m_stopped.store(true);
        m_clock.StopScript();
    }

    void Write(std::string_view bytes) override {
        Check();
        m_host.Write(bytes);
    }
    void EndLine() override {
        Check();
        m_host.EndLine();
    }
    void Wait(int32_t milliseconds) override {
        Check();
        m_host.Wait(milliseconds);
    }
    uint32_t JoyGetNumDevs() override {
        Check();
        return m_host.JoyGetNumDevs();
    }
    uint32_t JoyGetPos(uint32_t id, CJoyInfo& info) override {
        Check();
        return m_host.JoyGetPos(id, info);
    }
    void BetweenSlices() override { Check(); }

private:
    void Check() const {
        if (m_stopped.load(std::memory_order_relaxed)) throw CRunStopped{};
    }

    CScriptHost& m_host;
    CTurtleClock& m_clock;
    std::atomic<bool> m_stopped{false};
};

struct CWindowRun {
    CWindowRun(const CCommandLine& options, std::chrono::steady_clock::time_point start,
               std::chrono::steady_clock::duration refresh)
        : clock(MakeTurtleClock(script.Turtle(), options, start, refresh)), host(clock->Host(), *clock) {
        script.SetHost(host);
    }

    CScriptRun script;
    std::unique_ptr<CTurtleClock> clock;
    CStoppableHost host;

    // How the run ended, guarded by the window's outcome lock.
    bool failed = false;
    std::string errorText;  // UTF-8
    // Set by the script thread when the script cannot be read: nothing ran,
    // so there is no picture of the run to write. Set before the error is
    // reported, so that whoever sees the error sees it.
    std::atomic<bool> unread{false};
    // The frame when the error came; the window's thread alone uses it.
    std::optional<CPixelBuffer> errorFrame;

    // Last, so that it is destroyed first: it joins the script thread before
    // anything that thread uses goes.
    CWorkerThread worker;
};
