// e2e_support.h: running the built program as a separate process.
//
// End-to-end tests start the real binary in a fresh temporary directory,
// with its standard output and standard error going to files, and look at
// both streams and the exit code exactly as a user's shell would.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct CProcessResult {
    std::string out;
    std::string err;
    int exitCode = -1;  // -1 when the process did not exit normally
    bool timedOut = false;
    long maxRssKb = 0;  // peak resident memory of the process
};

// A directory under $TMPDIR (or /tmp), removed with its contents at the end.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_path;
};

// Runs `program words...` in `dir`, killing it after `timeoutSeconds`.
CProcessResult RunProcess(const std::string& program, const std::vector<std::string>& words,
                          const std::string& dir, int timeoutSeconds = 60);

// A program started in `dir` and left running, for tests that act on it
// while it runs; killed at the end if it is still running.
class CRunningProcess {
public:
    CRunningProcess(const std::string& program, const std::vector<std::string>& words, const std::string& dir);
    ~CRunningProcess();
    CRunningProcess(const CRunningProcess&) = delete;
    CRunningProcess& operator=(const CRunningProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    void Signal(int number) const;
    // The wait status (waitpid's) once the program has ended within
    // `timeoutSeconds`, else nothing.
    std::optional<int> WaitForStatus(int timeoutSeconds);
    std::string Err() const;

private:
    std::string m_outPath;
    std::string m_errPath;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// The program the end-to-end tests start: the binary of this build, or the
// program QP_TEST_PROGRAM names (the Node.js one, build/web/quillpath.mjs),
// which has the same command line without the window.
std::string QuillpathProgram();
// True when that is not this build's binary: cases that need the window or
// the devices are skipped.
bool TestingOtherProgram();

// Runs the quillpath program.
CProcessResult RunQuillpath(const std::vector<std::string>& words, const std::string& dir,
                            int timeoutSeconds = 60);
