// streams.cpp: checked flushing of the standard streams.
#include "app/streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "app/report.h"

namespace {

// Both threads may notice the same loss; the user hears of it once.
std::atomic<bool> g_lossTold{false};
// The system's reason for the first write to standard output that failed.
// A write longer than the stream's buffer fails inside fwrite itself, and the
// flush after it then has nothing left to fail on: without this the report
// would lose its reason.
std::atomic<int> g_stdoutWriteError{0};

// Flushes `stream`; false when something written to it was lost, with the
// system's reason in `error` when the flush itself failed.
bool Flushed(std::FILE* stream, int& error) {
    error = 0;
    if (std::fflush(stream) != 0) {
        error = errno;
        return false;
    }
    if (!std::ferror(stream)) return true;
    if (stream == stdout) error = g_stdoutWriteError.load();
    return false;
}

void TellLostOutput(int error) {
    if (g_lossTold.exchange(true)) return;
    std::string line = "quillpath: cannot write to standard output";
    if (error != 0) line += ": " + std::generic_category().message(error);
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

}  // namespace

void OccupyClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", O_RDONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

int ExitCodeAfterFlush(int exitCode) {
    int error = 0;
    bool lost = false;
    if (!Flushed(stdout, error)) {
        TellLostOutput(error);
        lost = true;
    }
    // A lost report on standard error cannot be told anywhere else.
    if (!Flushed(stderr, error)) lost = true;
    return lost && exitCode == 0 ? 1 : exitCode;
}

void WriteStandardOutput(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return;
    int none = 0;
    g_stdoutWriteError.compare_exchange_strong(none, errno);
}

void FlushScriptOutput() {
    int error = 0;
    if (Flushed(stdout, error)) return;
    TellLostOutput(error);
    EndProcess(1);
}

namespace {

class CCheckedStdout final : public COutputSink {
public:
    void Write(std::string_view bytes) override { WriteStandardOutput(bytes); }
    void EndLine() override {
        WriteStandardOutput("\n");
        FlushScriptOutput();
    }
};

}  // namespace

COutputSink& CheckedStandardOutput() {
    // Never destroyed: the script thread may still write while the process ends.
    static CCheckedStdout* sink = new CCheckedStdout;
    return *sink;
}
