// test_window_keys.cpp: the keys of the window (save, pause, speed, run
// again) and --watch, driven in a virtual X server.
#include "tests/app/window_fixture.h"

namespace {

// The first number of steps after which a turtle with constant `values` shows
// `frame`; 0 when none up to `most` does.
int StepsShowing(const CPixelBuffer& frame, CTurtleSnapshot::Values values, int most) {
    CTurtleCanvas canvas;
    for (int n = 1; n <= most; ++n) {
        canvas.Tick(values);
        if (canvas.Frame() == frame) return n;
    }
    return 0;
}

class WindowKeysTest : public WindowTest {
protected:
    // Ctrl+S, and the picture it saved as the title names it.
    std::optional<CPixelBuffer> SaveWithKey(const std::string& window, const std::string& expectedPath) {
        PressKey(window, "ctrl+s");
        const CClock::time_point deadline = CClock::now() + 5s;
        while (Title(window).find("saved " + expectedPath) == std::string::npos && CClock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        EXPECT_NE(Title(window).find("saved " + expectedPath), std::string::npos) << Title(window);
        return ReadPng(expectedPath);
    }

    // Waits until the title starts with `start`; the last title seen.
    std::string WaitForTitleStart(const std::string& window, const std::string& start,
                                  CClock::duration timeout = kStartDeadline) {
        const CClock::time_point deadline = CClock::now() + timeout;
        std::string seen;
        while ((seen = Title(window)).rfind(start, 0) != 0 && CClock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        return seen;
    }
};

// The frame Ctrl+S saves is the one --png saves, beside the script, under a
// name no file has yet.
TEST_F(WindowKeysTest, CtrlSSavesTheFrameBesideTheScriptWithoutOverwriting) {
    const std::string script = "@main() {\n  penDown();\n  setStepSize(64);\n  addAngle(2);\n  wait(10000);\n}\n";
    m_dir.Write("script.png", "an older picture");
    auto program = StartQuillpath(script, {"--speed", "max", "--ticks", "120"});
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);
    const std::string over = "Quillpath - stopped after 120 steps";
    ASSERT_EQ(WaitForTitle(*window, over), over);

    CChild headless({QP_BINARY, "--headless", "--ticks", "120", "--png", File("headless.png"), File("script.txt")},
                    EnvironmentWith({}), File("headless.out"), File("headless.err"));
    ASSERT_EQ(headless.WaitForExit(kStartDeadline), 0) << headless.Err();
    const std::optional<CPixelBuffer> expected = ReadPng(File("headless.png"));
    ASSERT_TRUE(expected);

    for (const char* name : {"script-2.png", "script-3.png"}) {
        SCOPED_TRACE(name);
        const std::optional<CPixelBuffer> saved = SaveWithKey(*window, File(name));
        ASSERT_TRUE(saved);
        EXPECT_TRUE(*saved == *expected);
    }
    EXPECT_EQ(ReadWholeFile(File("script.png")), "an older picture");
    PressKey(*window, "Escape");
    EXPECT_EQ(program->WaitForExit(kExitDeadline), 0);
    EXPECT_EQ(program->Err(), "");
}

// Space stops the turtle until it is pressed again; + doubles the steps per
// second and the title says so.
TEST_F(WindowKeysTest, SpacePausesAndPlusDoublesTheSpeed) {
    // A quarter pixel a step to the right: on the canvas for over 1300 steps.
    const CTurtleSnapshot::Values values{1, 16, 0};
    auto program = StartQuillpath("@main() {\n  penDown();\n  setStepSize(16);\n  wait(100000);\n}\n",
                                  {"--speed", "1"});
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);
    int saves = 1;
    auto stepsNow = [&] {
        const std::string name = saves == 1 ? "script.png" : "script-" + std::to_string(saves) + ".png";
        ++saves;
        const std::optional<CPixelBuffer> frame = SaveWithKey(*window, File(name));
        return frame ? StepsShowing(*frame, values, 1400) : 0;
    };
    // Steps over two seconds as the window's own saves count them: each
    // save's round trip adds its own delay, which a sanitizer's slower
    // process makes large beside a single second.
    auto stepsPerSecond = [&] {
        const CClock::time_point start = CClock::now();
        const int before = stepsNow();
        std::this_thread::sleep_for(2s);
        const int after = stepsNow();
        const double seconds = std::chrono::duration<double>(CClock::now() - start).count();
        EXPECT_GT(before, 0);
        EXPECT_GT(after, 0);
        return (after - before) / seconds;
    };

    // The window shows before the turtle's first step, which a slow start
    // (a sanitizer's) can delay past the first save: count from a frame with one.
    const CClock::time_point stepped = CClock::now() + kStartDeadline;
    while (stepsNow() == 0 && CClock::now() < stepped) std::this_thread::sleep_for(50ms);
    const double normal = stepsPerSecond();
    PressKey(*window, "plus");
    EXPECT_NE(WaitForTitleStart(*window, "Quillpath - running - speed 2").find("speed 2"), std::string::npos);
    const double doubled = stepsPerSecond();
    EXPECT_GT(doubled / normal, 1.5) << normal << " then " << doubled;
    EXPECT_LT(doubled / normal, 2.6) << normal << " then " << doubled;

    PressKey(*window, "space");
    EXPECT_NE(WaitForTitleStart(*window, "Quillpath - running - speed 2 - paused").find("paused"),
              std::string::npos);
    const int paused = stepsNow();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(stepsNow(), paused) << "a step was taken while paused";
    PressKey(*window, "space");
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(stepsNow(), paused);

    PressKey(*window, "Escape");
    EXPECT_EQ(program->WaitForExit(kExitDeadline), 0);
}

// --watch runs the script again on every save, written in place or renamed
// over it, and an error waits for the next save; Ctrl+R runs it again too.
TEST_F(WindowKeysTest, WatchRunsTheScriptAgainOnEverySave) {
    auto program = StartQuillpath("@main() {\n  print(1);\n}\n", {"--watch", "--speed", "max"});
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);
    ASSERT_EQ(WaitForTitle(*window, "Quillpath - main returned"), "Quillpath - main returned");

    const auto writeInPlace = [&](const std::string& text) { m_dir.Write("script.txt", text); };
    const auto writeAndRename = [&](const std::string& text) {
        m_dir.Write(".script.txt.swp", text);
        std::filesystem::rename(File(".script.txt.swp"), File("script.txt"));
    };
    const auto ctrlR = [&](const std::string&) { PressKey(*window, "ctrl+r"); };
    const struct {
        std::function<void(const std::string&)> save;
        std::string script, title;
    } runs[] = {
        {writeInPlace, "@main() {\n  print(2);\n}\n", "Quillpath - run 2, main returned"},
        {writeAndRename, "@main() {\n  print(3);\n}\n", "Quillpath - run 3, main returned"},
        {writeInPlace, "@main() {\n  print(4);\n  x = 1 / 0;\n}\n",
         "Quillpath - run 4, stopped on an error: 0 除算が行われました:  行数=3"},
        {ctrlR, "", "Quillpath - run 5, stopped on an error: 0 除算が行われました:  行数=3"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.title);
        const CClock::time_point saved = CClock::now();
        run.save(run.script);
        EXPECT_EQ(WaitForTitle(*window, run.title, 5s), run.title);
        EXPECT_LT(CClock::now() - saved, 1s);
    }
    // The error left the program running, with no box to close.
    EXPECT_TRUE(program->Running());
    EXPECT_FALSE(WaitForWindow("Error", 0s));
    PressKey(*window, "Escape");
    EXPECT_EQ(program->WaitForExit(kExitDeadline), 1);  // the last run ended on an error
    EXPECT_EQ(ReadWholeFile(File("out.txt")), "1\n2\n3\n4\n4\n");
    EXPECT_EQ(program->Err(), "0 除算が行われました:  行数=3\n0 除算が行われました:  行数=3\n");
}

// A run that waits for a long time is stopped at once by the next one.
TEST_F(WindowKeysTest, RunningAgainStopsAWaitingScript) {
    auto program = StartQuillpath("@main() {\n  print(1);\n  wait(100000);\n  print(2);\n}\n");
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);
    PressKey(*window, "ctrl+r");
    ASSERT_EQ(WaitForTitleStart(*window, "Quillpath - run 2, running"), "Quillpath - run 2, running");
    std::this_thread::sleep_for(300ms);
    PressKey(*window, "Escape");
    EXPECT_EQ(program->WaitForExit(kExitDeadline), 0);
    EXPECT_EQ(ReadWholeFile(File("out.txt")), "1\n1\n");
    EXPECT_EQ(program->Err(), "");
}

}  // namespace
