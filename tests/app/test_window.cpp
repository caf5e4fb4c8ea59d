// test_window.cpp: the real window in a virtual X server.
//
// Each test starts its own Xvfb, runs the built program on a script with
// DISPLAY pointing there, and drives it as a user would: xdotool presses
// keys, xwininfo and xprop look at the windows, and ImageMagick's import
// captures what the window shows. Where a tool or the server's fonts are
// missing, every test fails at once and names the package to install, rather
// than timing out on a window or a message box that never shows.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/png.h"
#include "model/canvas.h"
#include "tests/app/e2e_support.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using CClock = std::chrono::steady_clock;

// Sanitizer builds start and draw several times slower; the deadlines are
// generous because a loaded machine is slower still.
constexpr auto kStartDeadline = 20s;
constexpr auto kExitDeadline = 5s;

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// The environment of this process with some variables replaced or removed
// (an empty value removes).
std::vector<std::string> EnvironmentWith(std::map<std::string, std::string> changes) {
    // In LeakSanitizer builds, what system libraries keep until the end of
    // the process is not the program's leak; the test suite's runner says so
    // already, and a run on its own needs the same list.
    if (!std::getenv("LSAN_OPTIONS")) {
        changes["LSAN_OPTIONS"] =
            std::string("print_suppressions=0:suppressions=") + QP_SOURCE_DIR "/tools/lsan.supp";
    }
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!changes.count(text.substr(0, text.find('=')))) env.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) env.push_back(name + "=" + value);
    return env;
}

// A child process with its output going to files.
class CChild {
public:
    CChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
           const std::string& outPath, const std::string& errPath)
        : m_errPath(errPath) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> args, envs;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env) envs.push_back(const_cast<char*>(e.c_str()));
        envs.push_back(nullptr);
        if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), envs.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CChild() {
        if (m_pid > 0 && !m_exitCode) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;

    bool Started() const { return m_pid > 0; }

    // The exit code once the process has ended within `timeout`; -1 for a
    // death by signal.
    std::optional<int> WaitForExit(CClock::duration timeout) {
        const CClock::time_point deadline = CClock::now() + timeout;
        while (!m_exitCode) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (CClock::now() >= deadline) break;
            std::this_thread::sleep_for(20ms);
        }
        return m_exitCode;
    }

    bool Running() { return !WaitForExit(0s); }
    void Signal(int number) const { kill(m_pid, number); }
    std::string Err() const { return ReadWholeFile(m_errPath); }

private:
    pid_t m_pid = -1;
    std::string m_errPath;
    std::optional<int> m_exitCode;
};

// Xvfb on a display number it picks itself; `extra` goes on its command line.
class CXServer {
public:
    explicit CXServer(const std::vector<std::string>& extra = {}) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(fds[1]);
        // -noreset: by default an X server starts over whenever its last
        // client leaves, and a program connecting just then is turned away;
        // the tools the tests run come and go all the time.
        std::vector<std::string> argv = {"Xvfb", "-displayfd", fd,          "-noreset",
                                         "-screen", "0",       "1024x768x24", "-nolisten",
                                         "tcp"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        const bool spawned =
            posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, args.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (!spawned) {
            m_pid = -1;
            close(fds[0]);
            return;
        }
        // Xvfb writes the display number once it accepts connections.
        pollfd ready{fds[0], POLLIN, 0};
        std::string number;
        char c = 0;
        while (poll(&ready, 1, 15000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) m_display = ":" + number;
    }
    ~CXServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// The tools the window tests drive the server with, and the Debian package
// each comes in (tools/packages installs them all).
struct CTestTool {
    const char* m_program;
    const char* m_package;
};
constexpr CTestTool kTestTools[] = {
    {"Xvfb", "xvfb"},         {"xdotool", "xdotool"}, {"xwininfo", "x11-utils"},
    {"xprop", "x11-utils"},   {"xlsfonts", "x11-utils"}, {"import", "imagemagick"},
};

// The core fonts SDL's X11 message box asks the server for. Xvfb itself
// only has two built-in fonts that do not match; the real ones come with a
// package that Xvfb merely recommends, so a lean install leaves them out.
constexpr const char* kMessageBoxFontPattern = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        for (const CTestTool& tool : kTestTools) {
            ASSERT_TRUE(OnPath(tool.m_program))
                << tool.m_program << " is not installed (Debian package " << tool.m_package
                << "; tools/packages lists every package the tests need)";
        }
        m_server.emplace(ServerOptions());
        ASSERT_FALSE(m_server->Display().empty()) << "Xvfb did not start";
        if (!ServerHasBoxFonts()) return;
        ASSERT_FALSE(Run(std::string("xlsfonts -fn '") + kMessageBoxFontPattern + "'").empty())
            << "the X server has no core fonts, so no message box can show "
               "(Debian package xfonts-base; tools/packages lists it)";
    }

    virtual std::vector<std::string> ServerOptions() const { return {}; }
    // False for a server started without the fonts on purpose.
    virtual bool ServerHasBoxFonts() const { return true; }

    std::string File(const std::string& name) const { return m_dir.File(name); }

    // Starts the program in the X server on a script given as text.
    std::unique_ptr<CChild> StartQuillpath(const std::string& script,
                                           std::vector<std::string> words = {},
                                           std::map<std::string, std::string> env = {}) {
        m_dir.Write("script.txt", script);
        std::vector<std::string> argv = {QP_BINARY};
        argv.insert(argv.end(), words.begin(), words.end());
        argv.push_back(File("script.txt"));
        env["DISPLAY"] = m_server->Display();
        env["WAYLAND_DISPLAY"] = "";
        env["SDL_VIDEODRIVER"] = "";
        return std::make_unique<CChild>(argv, EnvironmentWith(env), File("out.txt"),
                                        File("err.txt"));
    }

    // Runs a command with this server as its display; its standard output.
    std::string Run(const std::string& command) const {
        // A tool that waits for something that never comes must not hang the
        // test: import, given a window that has gone, waits for a click.
        const std::string line =
            "DISPLAY=" + m_server->Display() + " timeout 10 " + command + " 2>/dev/null";
        std::string out;
        if (FILE* pipe = popen(line.c_str(), "r")) {
            char buffer[4096];
            size_t n = 0;
            while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }

    // The id of the top-level window whose title starts with `title`, once
    // it shows.
    std::optional<std::string> WaitForWindow(const std::string& title,
                                             CClock::duration timeout = kStartDeadline) {
        const std::regex line("^\\s+(0x[0-9a-f]+) \"" + title);
        const CClock::time_point deadline = CClock::now() + timeout;
        do {
            std::istringstream tree(Run("xwininfo -root -children"));
            std::string text;
            std::smatch match;
            while (std::getline(tree, text)) {
                if (!std::regex_search(text, match, line)) continue;
                // Listed is not yet shown: wait until it can be seen.
                const std::string id = match[1].str();
                if (Run("xwininfo -id " + id).find("IsViewable") != std::string::npos) return id;
            }
            std::this_thread::sleep_for(50ms);
        } while (CClock::now() < deadline);
        return std::nullopt;
    }

    bool WindowGone(const std::string& title, CClock::duration timeout) {
        const CClock::time_point deadline = CClock::now() + timeout;
        while (WaitForWindow(title, 0s)) {
            if (CClock::now() >= deadline) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    // Why a window did not show: the program's state and what the server has.
    std::string Diagnosis(CChild& program) {
        return std::string(program.Running() ? "running" : "ended") + "; stderr: " +
               program.Err() + "; windows: " + Run("xwininfo -root -children") +
               " on display " + m_server->Display();
    }

    // The window's title as the program set it (UTF-8).
    std::string Title(const std::string& window) const {
        std::string name = Run("xdotool getwindowname " + window);
        if (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }

    // Waits until the window's title is `title`; the last title seen.
    std::string WaitForTitle(const std::string& window, const std::string& title,
                             CClock::duration timeout = kStartDeadline) {
        const CClock::time_point deadline = CClock::now() + timeout;
        std::string seen;
        while ((seen = Title(window)) != title && CClock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        return seen;
    }

    void PressKey(const std::string& window, const std::string& key) {
        Run("xdotool windowfocus --sync " + window + " key " + key);
    }

    std::optional<CPixelBuffer> Capture(const std::string& window) {
        const std::string path = File("capture.png");
        std::filesystem::remove(path);
        Run("import -window " + window + " png:" + path);
        return ReadPng(path);
    }

    CTempDir m_dir;
    std::optional<CXServer> m_server;
};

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
    // Escape in the window and SIGTERM (what a desktop sends at logout) take
    // the same road as the window's close button; the box goes too.
    const std::vector<std::pair<std::string, std::function<void(CChild&, const std::string&)>>>
        endings = {
            {"Escape", [this](CChild&, const std::string& w) { PressKey(w, "Escape"); }},
            {"SIGTERM", [](CChild& p, const std::string&) { p.Signal(SIGTERM); }},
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

}  // namespace
