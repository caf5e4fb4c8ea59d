// window_fixture.h: the real window in a virtual X server, for the window's
// tests: each test starts its own Xvfb, runs the built program on a script
// with DISPLAY pointing there, and drives it as a user would.
#pragma once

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

}  // namespace
