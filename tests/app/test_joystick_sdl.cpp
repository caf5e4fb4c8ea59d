// Tests of the SDL joystick layer, driven through SDL's virtual joysticks so
// that the real SDL code path runs without any device or display.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <SDL.h>

#if !SDL_VERSION_ATLEAST(2, 0, 14)
#error "These tests need SDL 2.0.14 or later, which has virtual joysticks."
#endif

#include "app/joystick_sdl.h"
#include "exec/run.h"

namespace {

// A virtual joystick that the test steers; SDL counts it like a plugged-in
// device and gives it the next device index.
class CVirtualPad {
public:
    CVirtualPad(int buttons, int axes) {
        m_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
        if (m_index >= 0) m_handle = SDL_JoystickOpen(m_index);
        if (m_handle != nullptr) m_instance = SDL_JoystickInstanceID(m_handle);
    }
    ~CVirtualPad() { Unplug(); }
    CVirtualPad(const CVirtualPad&) = delete;
    CVirtualPad& operator=(const CVirtualPad&) = delete;

    bool Ok() const { return m_handle != nullptr; }
    uint32_t Slot() const { return static_cast<uint32_t>(m_index); }
    void Press(int button, bool down = true) {
        SDL_JoystickSetVirtualButton(m_handle, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void Tilt(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(m_handle, axis, value); }
    void Unplug() {
        if (m_handle == nullptr) return;
        SDL_JoystickClose(m_handle);
        m_handle = nullptr;
        // The device index may have moved if an earlier device went away.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == m_instance) SDL_JoystickDetachVirtual(i);
        }
    }

private:
    int m_index = -1;
    SDL_JoystickID m_instance = -1;
    SDL_Joystick* m_handle = nullptr;
};

class SdlJoystickLayer : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Nothing here needs a display; keep SDL from looking for one.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // A test binary started as a background job inherits Ctrl+C ignored;
        // the tests are about what SDL does to the default a terminal gives.
        if (std::signal(SIGINT, SIG_DFL) == SIG_ERR) std::perror("signal");
    }
    void SetUp() override { ASSERT_TRUE(m_joysticks.Open()) << SDL_GetError(); }
    void TearDown() override { m_joysticks.Close(); }

    // A slot that no device occupies.
    static uint32_t EmptySlot() { return static_cast<uint32_t>(SDL_NumJoysticks()); }

    CSdlJoysticks m_joysticks;
};

// A headless run opens the joysticks only when its script first asks, so a
// script that never asks never waits for the devices to be enumerated; the
// first query, of either kind, answers as an open layer would.
TEST_F(SdlJoystickLayer, HostOpensTheLayerAtTheFirstQueryWhenAskedTo) {
    m_joysticks.Close();
    CSdlJoystickSource counting(m_joysticks);
    counting.OpenOnFirstQuery();
    EXPECT_FALSE(m_joysticks.IsOpen());
    EXPECT_EQ(counting.JoyGetNumDevs(), 16u);
    EXPECT_TRUE(m_joysticks.IsOpen());

    m_joysticks.Close();
    CSdlJoystickSource reading(m_joysticks);
    reading.OpenOnFirstQuery();
    CJoyInfo info;
    EXPECT_EQ(reading.JoyGetPos(EmptySlot(), info), JOYERR_UNPLUGGED) << "not MMSYSERR_NODRIVER";
    EXPECT_TRUE(m_joysticks.IsOpen());

    m_joysticks.Close();
    CSdlJoystickSource plain(m_joysticks);
    EXPECT_EQ(plain.JoyGetNumDevs(), 0u) << "a host not asked to open leaves the layer closed";
}

TEST_F(SdlJoystickLayer, OpenLayerHasSixteenSlotsAndClosedLayerNone) {
    EXPECT_EQ(m_joysticks.NumDevs(), 16u);
    EXPECT_TRUE(m_joysticks.Open()) << "opening twice is harmless";
    m_joysticks.Close();
    EXPECT_EQ(m_joysticks.NumDevs(), 0u);
    CJoyInfo info;
    EXPECT_EQ(m_joysticks.GetPos(0, info), MMSYSERR_NODRIVER);
    EXPECT_EQ(m_joysticks.GetPos(16, info), MMSYSERR_INVALPARAM) << "the identifier is checked first";
}

TEST_F(SdlJoystickLayer, IdentifiersOutsideTheSlotsAreInvalid) {
    CVirtualPad pad(4, 2);
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    for (uint32_t id : {16u, 17u, 1000u, 0x80000000u, 0xFFFFFFFFu}) {
        CJoyInfo info;
        EXPECT_EQ(m_joysticks.GetPos(id, info), MMSYSERR_INVALPARAM) << id;
    }
}

TEST_F(SdlJoystickLayer, EmptySlotIsUnpluggedAndLeavesTheRecordAlone) {
    CJoyInfo info{1, 2, 3, 4};
    EXPECT_EQ(m_joysticks.GetPos(EmptySlot(), info), JOYERR_UNPLUGGED);
    EXPECT_EQ(m_joysticks.GetPos(15, info), JOYERR_UNPLUGGED);
    EXPECT_EQ(info.x, 1u);
    EXPECT_EQ(info.y, 2u);
    EXPECT_EQ(info.z, 3u);
    EXPECT_EQ(info.buttons, 4u);
}

TEST_F(SdlJoystickLayer, PressedButtonsSetTheirBits) {
    CVirtualPad pad(8, 2);
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    pad.Press(0);
    pad.Press(2);
    pad.Press(7);
    CJoyInfo info;
    ASSERT_EQ(m_joysticks.GetPos(pad.Slot(), info), JOYERR_NOERROR);
    EXPECT_EQ(info.buttons, 0x85u);

    // The next read sees the change without anyone pumping events.
    pad.Press(0, false);
    pad.Press(1);
    ASSERT_EQ(m_joysticks.GetPos(pad.Slot(), info), JOYERR_NOERROR);
    EXPECT_EQ(info.buttons, 0x86u);
}

TEST_F(SdlJoystickLayer, OnlyTheFirstThirtyTwoButtonsAreReported) {
    CVirtualPad pad(40, 0);
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    pad.Press(31);
    pad.Press(32);
    pad.Press(39);
    CJoyInfo info;
    ASSERT_EQ(m_joysticks.GetPos(pad.Slot(), info), JOYERR_NOERROR);
    EXPECT_EQ(info.buttons, 0x80000000u);
}

TEST_F(SdlJoystickLayer, AxesRunFromZeroTo65535AndMissingAxesRest) {
    CVirtualPad pad(1, 2);
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    pad.Tilt(0, -32768);
    pad.Tilt(1, 32767);
    CJoyInfo info;
    ASSERT_EQ(m_joysticks.GetPos(pad.Slot(), info), JOYERR_NOERROR);
    EXPECT_EQ(info.x, 0u);
    EXPECT_EQ(info.y, 65535u);
    EXPECT_EQ(info.z, 32768u);
    pad.Tilt(0, 0);
    ASSERT_EQ(m_joysticks.GetPos(pad.Slot(), info), JOYERR_NOERROR);
    EXPECT_EQ(info.x, 32768u);
}

TEST_F(SdlJoystickLayer, PluggingInAndOutIsSeenByTheNextCall) {
    CJoyInfo info;
    const uint32_t slot = EmptySlot();
    EXPECT_EQ(m_joysticks.GetPos(slot, info), JOYERR_UNPLUGGED);

    auto pad = std::make_unique<CVirtualPad>(4, 2);
    ASSERT_TRUE(pad->Ok()) << SDL_GetError();
    ASSERT_EQ(pad->Slot(), slot);
    pad->Press(3);
    ASSERT_EQ(m_joysticks.GetPos(slot, info), JOYERR_NOERROR);
    EXPECT_EQ(info.buttons, 0x8u);

    pad.reset();
    EXPECT_EQ(m_joysticks.GetPos(slot, info), JOYERR_UNPLUGGED);

    // A controller plugged in again is a new device in the same slot.
    CVirtualPad again(4, 2);
    ASSERT_TRUE(again.Ok()) << SDL_GetError();
    again.Press(1);
    ASSERT_EQ(m_joysticks.GetPos(slot, info), JOYERR_NOERROR);
    EXPECT_EQ(info.buttons, 0x2u);
}

TEST_F(SdlJoystickLayer, SlotsFollowSdlsDeviceOrder) {
    CVirtualPad first(4, 0);
    CVirtualPad second(4, 0);
    ASSERT_TRUE(first.Ok() && second.Ok()) << SDL_GetError();
    ASSERT_EQ(second.Slot(), first.Slot() + 1);
    first.Press(0);
    second.Press(1);
    CJoyInfo info;
    ASSERT_EQ(m_joysticks.GetPos(first.Slot(), info), JOYERR_NOERROR);
    EXPECT_EQ(info.buttons, 0x1u);
    ASSERT_EQ(m_joysticks.GetPos(second.Slot(), info), JOYERR_NOERROR);
    EXPECT_EQ(info.buttons, 0x2u);

    // When the first goes away, the second moves down one slot.
    const uint32_t firstSlot = first.Slot();
    first.Unplug();
    ASSERT_EQ(m_joysticks.GetPos(firstSlot, info), JOYERR_NOERROR);
    EXPECT_EQ(info.buttons, 0x2u);
    EXPECT_EQ(m_joysticks.GetPos(firstSlot + 1, info), JOYERR_UNPLUGGED);
}

// The script thread reads while the main thread runs SDL's event loop, as in
// the window; run under the thread sanitizer this shows that the two meet
// only through locks.
TEST_F(SdlJoystickLayer, ReadsFromAnotherThreadWhileTheEventLoopRuns) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    CVirtualPad pad(2, 2);
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    pad.Press(1);

    std::atomic<bool> done{false};
    std::atomic<int> good{0};
    std::thread reader([&] {
        for (int i = 0; i < 200; ++i) {
            CJoyInfo info;
            if (m_joysticks.GetPos(pad.Slot(), info) == JOYERR_NOERROR && info.buttons == 0x2u) ++good;
            EXPECT_EQ(m_joysticks.NumDevs(), 16u);
        }
        done = true;
    });
    SDL_Event event;
    while (!done) {
        while (SDL_PollEvent(&event)) {
            EXPECT_NE(event.type, static_cast<Uint32>(SDL_JOYBUTTONDOWN)) << "joystick events stay off";
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    reader.join();
    EXPECT_EQ(good.load(), 200);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// SDL's event subsystem, started along with the joysticks, would turn Ctrl+C
// into a quit event that a headless run never reads.
TEST_F(SdlJoystickLayer, CtrlCStillEndsAHeadlessRun) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no SDL yet
    EXPECT_EXIT(std::raise(SIGINT), testing::KilledBySignal(SIGINT), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// The program's joysticks with the output of message kept for the test;
// waits are real.
class CRecordingHost final : public COutputSink {
public:
    explicit CRecordingHost(CSdlJoysticks& joysticks) : m_joysticks(joysticks) {}
    void Write(std::string_view bytes) override { m_output.append(bytes); }
    void EndLine() override { m_output += '\n'; }
    CScriptHost& Host() { return m_host; }
    std::string m_output;

private:
    CSdlJoystickSource m_joysticks;
    CComposedHost m_host{*this, RealSleep(), m_joysticks};
};

class JoystickScript : public SdlJoystickLayer {
protected:
    // Runs main of the script file `path` with `args` in a fresh run; main's
    // locals stay to be looked at. The run is made before the script starts,
    // so that another thread may watch its turtle.
    void RunFile(const std::string& path, const std::string& args) {
        NewRun();
        const std::optional<CScriptError> error = m_run->RunFile(path, args);
        EXPECT_FALSE(error.has_value()) << (error ? error->Text() : "");
    }
    CScriptRun& NewRun() {
        m_run = std::make_unique<CScriptRun>();
        m_run->SetHost(m_host.Host());
        return *m_run;
    }
    const CVarTable& Locals() const { return m_run->MainFrame()->m_locals; }
    static std::string Example() { return std::string(QP_SOURCE_DIR) + "/examples/joystick.txt"; }
    static std::string SlotArg(uint32_t slot) { return std::to_string(slot) + ","; }

    CRecordingHost m_host{m_joysticks};
    std::unique_ptr<CScriptRun> m_run;
};

TEST_F(JoystickScript, ScriptReadsCodesAndButtonsOfAVirtualPad) {
    CVirtualPad pad(8, 2);
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    pad.Press(0);
    pad.Press(5);
    const std::string path = testing::TempDir() + "joystick_read.txt";
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("@main(arg slot) {\n"
                   "    joyGetNumDevs();\n"
                   "    devs = retValue;\n"
                   "    joyGetKeyCode(b, slot);\n"
                   "    code = retValue;\n"
                   "    joyGetKeyCode(c, 16);\n"
                   "    bad = retValue;\n"
                   "}\n",
                   f);
        std::fclose(f);
    }
    RunFile(path, SlotArg(pad.Slot()));
    EXPECT_EQ(Locals().GetInt("devs"), 16);
    EXPECT_EQ(Locals().GetInt("code"), static_cast<int32_t>(JOYERR_NOERROR));
    EXPECT_EQ(Locals().GetInt("b"), 0x21);
    EXPECT_EQ(Locals().GetInt("bad"), static_cast<int32_t>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(Locals().GetInt("c"), 0);

    const uint32_t slot = pad.Slot();
    pad.Unplug();
    RunFile(path, SlotArg(slot));
    EXPECT_EQ(Locals().GetInt("code"), static_cast<int32_t>(JOYERR_UNPLUGGED));
    EXPECT_EQ(Locals().GetInt("b"), 0);
    std::remove(path.c_str());
}

TEST_F(JoystickScript, ExampleExplainsWhyItCannotDrive) {
    RunFile(Example(), SlotArg(EmptySlot()));
    EXPECT_EQ(m_host.m_output, "No controller is plugged in with that number.\n");
    m_host.m_output.clear();
    RunFile(Example(), "16,");
    EXPECT_EQ(m_host.m_output, "Controllers are numbered 0 to 15.\n");
}

// The example steered from a virtual pad while it runs on its own thread,
// as in the program.
TEST_F(JoystickScript, ExampleSteersTheTurtleWithButtons) {
    CVirtualPad pad(8, 2);
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    pad.Press(0);  // forward
    pad.Press(4);  // turn left

    std::atomic<bool> finished{false};
    CScriptRun& run = NewRun();
    const std::string args = SlotArg(pad.Slot());
    std::thread script([&] {
        EXPECT_FALSE(run.RunFile(Example(), args).has_value());
        finished = true;
    });
    // Waits up to two seconds for the turtle variables to read `want`.
    auto reaches = [&run](double pen, double step, double angle) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (;;) {
            const CTurtleSnapshot::Values v = run.Turtle().Read();
            if (v.penDown == pen && v.stepSize == step && v.angle == angle) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    EXPECT_TRUE(reaches(1, 64, 3)) << "forward and left, pen down";
    pad.Press(0, false);
    pad.Press(4, false);
    pad.Press(1);
    pad.Press(5);
    pad.Press(2);
    EXPECT_TRUE(reaches(0, -64, -3)) << "backward and right, pen up";
    pad.Press(7);
    EXPECT_TRUE(reaches(0, 0, 0)) << "parked after Start";

    // Should the script not have ended, unplugging the pad ends it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!finished && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(finished) << "button 7 ends the script";
    if (!finished) pad.Unplug();
    script.join();
    EXPECT_EQ(m_host.m_output, "Drive with buttons 0 and 1 and turn with 4 and 5. Button 7 ends.\n");
}

}  // namespace
