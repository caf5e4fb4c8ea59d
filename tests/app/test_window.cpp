// test_window.cpp: the real window in a virtual X server.
//
// Each test starts its own Xvfb, runs the built program on a script with
// DISPLAY pointing there, and drives it as a user would: xdotool presses
// keys, xwininfo and xprop look at the windows, and ImageMagick's import
// captures what the window shows. Where a tool or the server's fonts are
// missing, every test fails at once and names the package to install, rather
// than timing out on a window or a message box that never shows.
#include "tests/app/window_fixture.h"

namespace {

// What the window shows after `ticks` ticks of constant turtle values.
CPixelBuffer FrameAfter(int ticks, CTurtleSnapshot::Values values) {
    CTurtleCanvas canvas;
    for (int i = 0; i < ticks; ++i) canvas.Tick(values);
    return canvas.Frame();
}

TEST(WindowWithoutDisplay, IsAOneLineErrorThatNamesHeadless) {
    CTempDir dir;
    dir.Write("script.txt", "@main() { }\n");
    // No display at all, and a display that nobody serves.
    for (const std::string display : {"", ":4321"}) {
        SCOPED_TRACE("DISPLAY=" + display);
        CChild child({QP_BINARY, dir.File("script.txt")},
                     EnvironmentWith({{"DISPLAY", display},
                                      {"WAYLAND_DISPLAY", ""},
                                      {"SDL_VIDEODRIVER", ""}}),
                     dir.File("out.txt"), dir.File("err.txt"));
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.WaitForExit(kStartDeadline), 2);
        const std::string err = child.Err();
        EXPECT_NE(err.find("--headless"), std::string::npos) << err;
        ASSERT_FALSE(err.empty());
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
}

TEST_F(WindowTest, ShowsTheCanvasAtItsFixedSizeWithTitleAndIcon) {
    auto program = StartQuillpath("@main() { }\n");
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);

    const std::string info = Run("xwininfo -id " + *window);
    EXPECT_NE(info.find("Width: 692\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 479\n"), std::string::npos) << info;
    const std::string hints = Run("xprop -id " + *window + " WM_NORMAL_HINTS _NET_WM_ICON");
    EXPECT_NE(hints.find("minimum size: 692 by 479"), std::string::npos) << hints;
    EXPECT_NE(hints.find("maximum size: 692 by 479"), std::string::npos) << hints;
    EXPECT_NE(hints.find("Icon (64 x 64)"), std::string::npos) << hints.substr(0, 300);

    // The turtle stands in the middle on a white canvas: the marker, its
    // heading line pointing right, and nothing else.
    const CPixelBuffer expected = FrameAfter(1, {});
    std::optional<CPixelBuffer> shown;
    const CClock::time_point deadline = CClock::now() + kStartDeadline;
    do {
        shown = Capture(*window);
    } while (!(shown && *shown == expected) && CClock::now() < deadline);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(*shown == expected);

    PressKey(*window, "Escape");
    EXPECT_EQ(program->WaitForExit(kExitDeadline), 0);
}

TEST_F(WindowTest, EnterDoesNothingAndEscapeEndsABusyScriptAtOnce) {
    // The script writes the turtle variables as fast as it can and never
    // waits, so the window keeps reading what the script keeps writing.
    auto program = StartQuillpath(
        "@main() {\n"
        "  while(1) {\n"
        "    penDown(); setStepSize(64); addAngle(3);\n"
        "    sys_step_size = 32; sys_angle = -2.5; penUp();\n"
        "  }\n"
        "}\n");
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);
    std::this_thread::sleep_for(500ms);

    PressKey(*window, "Return");
    EXPECT_FALSE(program->WaitForExit(700ms)) << "Enter closed the window";

    PressKey(*window, "Escape");
    EXPECT_EQ(program->WaitForExit(kExitDeadline), 0);
    EXPECT_EQ(program->Err(), "");
}

TEST_F(WindowTest, ScriptErrorShowsAMessageBoxWhileTheTurtleMovesOn) {
    auto program = StartQuillpath(
        "@main() {\n"
        "  penDown();\n"
        "  setStepSize(64);\n"
        "  addAngle(3);\n"
        "  wait(200);\n"
        "  x = 1 / 0;\n"
        "}\n");
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);
    const std::optional<std::string> box = WaitForWindow("Error");
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(program->Err(), "0 除算が行われました:  行数=6\n");

    // The box blocks only the script: the turtle keeps drawing.
    const std::optional<CPixelBuffer> before = Capture(*window);
    std::this_thread::sleep_for(400ms);
    const std::optional<CPixelBuffer> after = Capture(*window);
    ASSERT_TRUE(before && after);
    EXPECT_FALSE(*before == *after);
    EXPECT_TRUE(program->Running());

    PressKey(*box, "Return");
    EXPECT_EQ(program->WaitForExit(kExitDeadline), 1);
    EXPECT_TRUE(WindowGone("Error", kExitDeadline));
}

TEST_F(WindowTest, ErrorEndsWithExitCodeOneHoweverTheProgramEnds) {
    // Escape in the window takes the same road as the window's close button;
    // the box goes too. (A signal gives the run up instead: below.)
    const std::vector<std::pair<std::string, std::function<void(CChild&, const std::string&)>>>
        endings = {
            {"Escape", [this](CChild&, const std::string& w) { PressKey(w, "Escape"); }},
        };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        auto program = StartQuillpath("@main() {\n  x = 1 / 0;\n}\n");
        const std::optional<std::string> window = WaitForWindow("Quillpath");
        ASSERT_TRUE(window) << Diagnosis(*program);
        ASSERT_TRUE(WaitForWindow("Error"));

        end(*program, *window);
        EXPECT_EQ(program->WaitForExit(kExitDeadline), 1);
        EXPECT_TRUE(WindowGone("Error", kExitDeadline));
        EXPECT_TRUE(WindowGone("Quillpath", kExitDeadline));
    }
}

TEST_F(WindowTest, TitleSaysHowTheScriptStands) {
    struct {
        const char* script;
        const char* title;
    } const cases[] = {
        {"@main() {\n  while(1) { wait(100); }\n}\n", "Quillpath - running"},
        {"@main() {\n  wait(100);\n}\n", "Quillpath - main returned"},
        {"@main() {\n  wait(100);\n  x = 1 / 0;\n}\n",
         "Quillpath - stopped on an error: 0 除算が行われました:  行数=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto program = StartQuillpath(c.script);
        const std::optional<std::string> window = WaitForWindow("Quillpath");
        ASSERT_TRUE(window) << Diagnosis(*program);
        // The program's name comes first whatever the state.
        EXPECT_EQ(WaitForTitle(*window, c.title), c.title);
        PressKey(*window, "Escape");
        EXPECT_TRUE(program->WaitForExit(kExitDeadline));
    }
}

// An X server with only its built-in fonts: SDL's message box finds no font
// it can use and cannot be shown.
class WindowWithoutBoxTest : public WindowTest {
protected:
    std::vector<std::string> ServerOptions() const override { return {"-fp", "built-ins"}; }
    bool ServerHasBoxFonts() const override { return false; }
};

TEST_F(WindowWithoutBoxTest, ErrorStaysInTheTitleUntilTheWindowCloses) {
    auto program = StartQuillpath(
        "@main() {\n  penDown();\n  setStepSize(64);\n  wait(300);\n  x = 1 / 0;\n}\n", {"--png",
        File("error.png")});
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);
    const std::string title = "Quillpath - stopped on an error: 0 除算が行われました:  行数=5";
    ASSERT_EQ(WaitForTitle(*window, title), title);
    EXPECT_EQ(program->Err(), "0 除算が行われました:  行数=5\n");

    // The window stays, and so does the drawing, the turtle moving on.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(program->Running());
    EXPECT_FALSE(WaitForWindow("Error", 0s));

    PressKey(*window, "Escape");
    EXPECT_EQ(program->WaitForExit(kExitDeadline), 1);
    // The picture is the frame the error left: the turtle had gone about
    // 30 pixels to the right, nowhere near where it was when the window closed.
    const std::optional<CPixelBuffer> picture = ReadPng(File("error.png"));
    ASSERT_TRUE(picture) << "--png wrote nothing";
    int ticks = 0;
    for (int n = 1; n < 200 && ticks == 0; ++n)
        if (FrameAfter(n, {1, 64, 0}) == *picture) ticks = n;
    EXPECT_GT(ticks, 20);
    EXPECT_LT(ticks, 80);
}

// As without a window: nothing ran, so --png writes nothing.
TEST_F(WindowWithoutBoxTest, AnUnreadableScriptWritesNoPicture) {
    auto program = StartQuillpath("", {"--png", File("out.png"), File("missing.txt")});
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);
    const std::string title = "Quillpath - stopped on an error: ソースファイルが読み込めません";
    ASSERT_EQ(WaitForTitle(*window, title), title);
    PressKey(*window, "Escape");
    EXPECT_EQ(program->WaitForExit(kExitDeadline), 1);
    EXPECT_EQ(program->Err(), "ソースファイルが読み込めません\n");
    EXPECT_FALSE(std::filesystem::exists(File("out.png")));
}

TEST_F(WindowTest, LateTicksTakeEveryStepThatFellDue) {
    auto program = StartQuillpath("@main() {\n  penDown();\n  setStepSize(64);\n}\n", {},
                                  {{"QUILLPATH_TICK_STATS", "1"}});
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);
    std::this_thread::sleep_for(300ms);

    // Stopped for 600 ms, the window's thread cannot tick; once it runs again
    // it takes the 60 steps it missed.
    program->Signal(SIGSTOP);
    std::this_thread::sleep_for(600ms);
    program->Signal(SIGCONT);
    std::this_thread::sleep_for(300ms);

    PressKey(*window, "Escape");
    ASSERT_EQ(program->WaitForExit(kExitDeadline), 0);
    // "quillpath: N ticks in S s, R per second, longest gap G ms"
    const std::string err = program->Err();
    std::smatch stats;
    ASSERT_TRUE(std::regex_search(
        err, stats, std::regex("([0-9]+) ticks in ([0-9.]+) s, .* longest gap ([0-9.]+) ms")))
        << err;
    const double steps = std::stod(stats[1].str());
    const double seconds = std::stod(stats[2].str());
    EXPECT_GE(std::stod(stats[3].str()), 550.0) << err;
    // One step per 10 ms since the start, the stall included.
    EXPECT_NEAR(steps, seconds * 100, 2.0) << err;
}

// The examples at --speed max: the picture on screen and the PNG are the
// headless run's.
TEST_F(WindowTest, FullSpeedDrawsTheHeadlessPictures) {
    struct {
        std::string example;
        std::vector<std::string> words;  // after the script
        std::string ticks;               // empty: until main returns
        std::string title;
    } const cases[] = {
        {"tree.txt", {"7"}, "", "Quillpath - main returned"},
        {"spiral.txt", {}, "5000", "Quillpath - stopped after 5000 steps"},
        {"flower.txt", {}, "3000", "Quillpath - stopped after 3000 steps"},
        {"joystick.txt", {}, "500", "Quillpath - stopped after 500 steps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.example);
        const std::string script = std::string(QP_SOURCE_DIR) + "/examples/" + c.example;
        std::vector<std::string> ticks;
        if (!c.ticks.empty()) ticks = {"--ticks", c.ticks};

        std::vector<std::string> argv = {QP_BINARY, "--headless", "--png", File("headless.png")};
        argv.insert(argv.end(), ticks.begin(), ticks.end());
        argv.push_back(script);
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        CChild headless(argv, EnvironmentWith({}), File("headless.out"), File("headless.err"));
        ASSERT_EQ(headless.WaitForExit(kStartDeadline), 0) << headless.Err();
        const std::optional<CPixelBuffer> expected = ReadPng(File("headless.png"));
        ASSERT_TRUE(expected);

        argv = {QP_BINARY, "--speed", "max", "--png", File("window.png")};
        argv.insert(argv.end(), ticks.begin(), ticks.end());
        argv.push_back(script);
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        CChild program(argv,
                       EnvironmentWith({{"DISPLAY", m_server->Display()},
                                        {"WAYLAND_DISPLAY", ""},
                                        {"SDL_VIDEODRIVER", ""}}),
                       File("out.txt"), File("err.txt"));
        const std::optional<std::string> window = WaitForWindow("Quillpath");
        ASSERT_TRUE(window) << Diagnosis(program);
        ASSERT_EQ(WaitForTitle(*window, c.title), c.title);

        std::optional<CPixelBuffer> shown;
        const CClock::time_point deadline = CClock::now() + 5s;
        do {
            shown = Capture(*window);
        } while (!(shown && *shown == *expected) && CClock::now() < deadline);
        EXPECT_TRUE(shown && *shown == *expected) << "the window shows another picture";

        PressKey(*window, "Escape");
        EXPECT_EQ(program.WaitForExit(kExitDeadline), 0) << program.Err();
        const std::optional<CPixelBuffer> saved = ReadPng(File("window.png"));
        ASSERT_TRUE(saved);
        EXPECT_TRUE(*saved == *expected);
    }
}

TEST_F(WindowTest, SpeedPacesTheVirtualClock) {
    // Ten seconds of waiting at ten times real time: about one second,
    // never less.
    const CClock::time_point start = CClock::now();
    auto program = StartQuillpath("@main() {\n  wait(10000);\n}\n", {"--speed", "10"});
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);
    const std::string title = "Quillpath - main returned";
    ASSERT_EQ(WaitForTitle(*window, title, 15s), title);
    const auto took = CClock::now() - start;
    EXPECT_GE(took, 1s);
    EXPECT_LT(took, 8s);
    PressKey(*window, "Escape");
    EXPECT_EQ(program->WaitForExit(kExitDeadline), 0);
}

TEST_F(WindowTest, TurtleStandsStillWhileTheWindowIsHidden) {
    // Minimising needs a window manager; taking the window off the screen
    // (unmapping it, as a minimise does) is the same to the program.
    auto program = StartQuillpath("@main() {\n  penDown();\n  setStepSize(64);\n}\n", {},
                                  {{"QUILLPATH_TICK_STATS", "1"}});
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);
    std::this_thread::sleep_for(300ms);

    Run("xdotool windowunmap --sync " + *window);
    std::this_thread::sleep_for(1500ms);
    Run("xdotool windowmap --sync " + *window);
    const std::optional<CPixelBuffer> back = Capture(*window);
    std::this_thread::sleep_for(300ms);
    const std::optional<CPixelBuffer> later = Capture(*window);
    ASSERT_TRUE(back && later);
    EXPECT_FALSE(*back == *later) << "the turtle did not move on once shown again";

    PressKey(*window, "Escape");
    ASSERT_EQ(program->WaitForExit(kExitDeadline), 0);
    // "quillpath: N ticks in S s, R per second, longest gap G ms"
    const std::string err = program->Err();
    std::smatch gap;
    ASSERT_TRUE(std::regex_search(err, gap, std::regex("longest gap ([0-9.]+) ms"))) << err;
    EXPECT_GE(std::stod(gap[1].str()), 1400.0) << err;
}

TEST_F(WindowTest, PicturesMatchTheHeadlessRun) {
    // A straight run off the right edge: the picture depends only on the
    // number of ticks so far, and stops changing once the turtle has left.
    const std::string script = "@main() {\n  penDown();\n  setStepSize(64);\n}\n";
    const CTurtleSnapshot::Values values{1, 64, 0};

    m_dir.Write("script.txt", script);
    CChild headless({QP_BINARY, "--headless", "--ticks", "500", "--png", File("headless.png"),
                     File("script.txt")},
                    EnvironmentWith({}), File("headless.out"), File("headless.err"));
    ASSERT_EQ(headless.WaitForExit(kStartDeadline), 0) << headless.Err();
    const std::optional<CPixelBuffer> final = ReadPng(File("headless.png"));
    ASSERT_TRUE(final);

    auto program = StartQuillpath(script, {"--png", File("closed.png")});
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);

    // On the way: the frame after some number of ticks, marker included.
    std::this_thread::sleep_for(1s);
    const std::optional<CPixelBuffer> early = Capture(*window);
    ASSERT_TRUE(early);
    int ticks = 0;
    for (int n = 1; n < 500 && ticks == 0; ++n)
        if (FrameAfter(n, values) == *early) ticks = n;
    EXPECT_GT(ticks, 0) << "the window showed no frame a run of ticks gives";

    // Once the turtle is off the canvas, the window shows the headless picture.
    std::optional<CPixelBuffer> late;
    const CClock::time_point deadline = CClock::now() + 30s;
    do {
        std::this_thread::sleep_for(250ms);
        late = Capture(*window);
    } while (!(late && *late == *final) && CClock::now() < deadline);
    ASSERT_TRUE(late);
    EXPECT_TRUE(*late == *final);

    PressKey(*window, "Escape");
    EXPECT_EQ(program->WaitForExit(kExitDeadline), 0);
    const std::optional<CPixelBuffer> closed = ReadPng(File("closed.png"));
    ASSERT_TRUE(closed) << "--png wrote nothing";
    EXPECT_TRUE(*closed == *final);
}

// --gif and --svg at --speed max write the very files of the headless run,
// whether the run ends at its last step, when main returns or at a script
// error.
TEST_F(WindowTest, FullSpeedRecordsTheHeadlessAnimationAndDrawing) {
    struct {
        std::string name, script, title;
        std::vector<std::string> ticks;
        int exitCode;
    } const cases[] = {
        {"ticks", "@main() {\n  penDown();\n  setStepSize(64);\n  addAngle(3);\n  wait(100000);\n}\n",
         "Quillpath - stopped after 700 steps", {"--ticks", "700"}, 0},
        // The turtle walks on after main; the headless run ends there.
        {"main returns", "@main() {\n  penDown();\n  setStepSize(64);\n  addAngle(3);\n  wait(2500);\n}\n",
         "Quillpath - main returned", {}, 0},
        {"error", "@main() {\n  penDown();\n  setStepSize(64);\n  addAngle(3);\n  wait(4567);\n"
                  "  x = 1 / 0;\n}\n", "Quillpath - stopped on an error: 0 除算が行われました:  行数=6", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_dir.Write("script.txt", c.script);
        std::vector<std::string> argv = {QP_BINARY, "--headless", "--gif", File("headless.gif"),
                                         "--svg", File("headless.svg")};
        argv.insert(argv.end(), c.ticks.begin(), c.ticks.end());
        argv.push_back(File("script.txt"));
        CChild headless(argv, EnvironmentWith({}), File("headless.out"), File("headless.err"));
        ASSERT_EQ(headless.WaitForExit(kStartDeadline), c.exitCode) << headless.Err();

        std::vector<std::string> words = {"--speed", "max", "--gif", File("window.gif"), "--svg",
                                          File("window.svg")};
        words.insert(words.end(), c.ticks.begin(), c.ticks.end());
        auto program = StartQuillpath(c.script, words);
        const std::optional<std::string> window = WaitForWindow("Quillpath");
        ASSERT_TRUE(window) << Diagnosis(*program);
        ASSERT_EQ(WaitForTitle(*window, c.title), c.title);
        // The turtle walks on after main or an error; the files stay as they
        // were.
        std::this_thread::sleep_for(300ms);
        PressKey(*window, "Escape");
        EXPECT_EQ(program->WaitForExit(kExitDeadline), c.exitCode) << program->Err();

        const std::string gif = ReadWholeFile(File("window.gif"));
        EXPECT_GT(gif.size(), 1000u);
        EXPECT_TRUE(gif == ReadWholeFile(File("headless.gif"))) << "the window wrote another animation";
        EXPECT_EQ(ReadWholeFile(File("window.svg")), ReadWholeFile(File("headless.svg")));
    }
}

// SIGTERM (what a desktop sends at logout) gives the run up, as in a headless
// run: the GIF's temporary file goes, no picture replaces its target, and
// the program ends by the signal rather than as if the window were closed.
TEST_F(WindowTest, ASignalGivesUpThePicturesBeingWritten) {
    m_dir.Write("old.gif", "the old animation");
    m_dir.Write("old.png", "the old picture");
    auto program = StartQuillpath(
        "@main() {\n  penDown();\n  setStepSize(300);\n  while (1) {\n    addAngle(7);\n    wait(100);\n  }\n}\n",
        {"--speed", "max", "--gif", File("old.gif"), "--png", File("old.png")});
    const std::optional<std::string> window = WaitForWindow("Quillpath");
    ASSERT_TRUE(window) << Diagnosis(*program);
    ASSERT_EQ(WaitForTitle(*window, "Quillpath - running"), "Quillpath - running");
    std::this_thread::sleep_for(300ms);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kExitDeadline), -1) << "not ended by the signal: " << program->Err();
    EXPECT_EQ(ReadWholeFile(File("old.gif")), "the old animation");
    EXPECT_EQ(ReadWholeFile(File("old.png")), "the old picture");
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".old.")) << entry.path();
}

}  // namespace
