// e2e_support.cpp: process start, capture and clean-up for end-to-end tests.
#include "tests/app/e2e_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Declared here so that Spawn can hand the child the test's own environment.
extern char** environ;

namespace {

// Reads in binary mode, so the captured output comes back byte for byte.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

CTempDir::CTempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X's in the buffer of pattern
    // itself, so afterwards pattern holds the path it created.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillpath-e2e-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

CTempDir::~CTempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when the removal fails.
    std::filesystem::remove_all(m_path, ignored);
}

void CTempDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(File(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// Starts `program words...` in `dir` with standard input from /dev/null and
// the two output streams to the given files. The interruption signals get
// their default action, so that a test binary started as a background job
// (where SIGINT is ignored) still runs the program as a shell would.
pid_t Spawn(const std::string& program, const std::vector<std::string>& words, const std::string& dir,
            const std::string& outPath, const std::string& errPath) {
    // The actions run in order, so the output files are opened before the change of directory, and
    // a relative path names them from the test's own working directory.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // These defaults take effect only because POSIX_SPAWN_SETSIGDEF is also set below.
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    // The pointers borrow from program and words, which outlive the posix_spawn call.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn takes the path as given, with no PATH search, so program must name the file
    // itself.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // A failed start gives -1, which both callers treat as "not started".
    return spawned == 0 ? pid : -1;
}

}  // namespace

CProcessResult RunProcess(const std::string& program, const std::vector<std::string>& words,
                          const std::string& dir, int timeoutSeconds) {
    // The captured streams live beside the directory, not in it, so that the
    // program sees only the files a test put there.
    const std::string outPath = dir + ".out";
    // For a dir of /tmp/quillpath-e2e-ab12 the streams go to /tmp/quillpath-e2e-ab12.out and
    // /tmp/quillpath-e2e-ab12.err.
    const std::string errPath = dir + ".err";

    CProcessResult result;
    const pid_t pid = Spawn(program, words, dir, outPath, errPath);
    if (pid < 0) {
        result.err = "cannot start " + program;
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    struct rusage usage {};
    for (;;) {
        // WNOHANG polls without blocking, and usage is filled in only once the child has been
        // reaped.
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The blocking wait reaps the killed child, so that its status and usage are still
            // collected.
            wait4(pid, &status, 0, &usage);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A death by signal, or a timeout, leaves exitCode at -1.
    if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.maxRssKb = usage.ru_maxrss;
    result.out = ReadWholeFile(outPath);
    result.err = ReadWholeFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
}

CRunningProcess::CRunningProcess(const std::string& program, const std::vector<std::string>& words,
                                 const std::string& dir)
    : m_outPath(dir + ".out"), m_errPath(dir + ".err") {
    // If the start fails, m_pid stays -1: Started is then false, and Signal and the destructor
    // touch no process.
    m_pid = Spawn(program, words, dir, m_outPath, m_errPath);
}

CRunningProcess::~CRunningProcess() {
    // Once m_status is set the child has been reaped, and its pid may already belong to another
    // process, so it is never signalled again.
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    std::remove(m_outPath.c_str());
    std::remove(m_errPath.c_str());
}

void CRunningProcess::Signal(int number) const {
    if (m_pid > 0 && !m_status) kill(m_pid, number);
}

std::optional<int> CRunningProcess::WaitForStatus(int timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (m_pid > 0 && !m_status) {
        int status = 0;
        // The status is kept, so a later call returns it at once without calling waitpid again.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) m_status = status;
        else if (std::chrono::steady_clock::now() > deadline) break;
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return m_status;
}

// This may be read while the program still runs, and then gives what it has written so far.
std::string CRunningProcess::Err() const { return ReadWholeFile(m_errPath); }

std::string QuillpathProgram() {
    const char* other = std::getenv("QP_TEST_PROGRAM");
    // An empty QP_TEST_PROGRAM counts as unset.
    return other && *other ? other : QP_BINARY;
}

// This compares strings, so the same binary named by a different path counts as another program.
bool TestingOtherProgram() { return QuillpathProgram() != QP_BINARY; }

CProcessResult RunQuillpath(const std::vector<std::string>& words, const std::string& dir,
                            int timeoutSeconds) {
    return RunProcess(QuillpathProgram(), words, dir, timeoutSeconds);
}
