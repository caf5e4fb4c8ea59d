// worker.h: the thread that runs the script.
//
// Script functions call each other recursively through the interpreter's own
// C++ recursion, and scripts legitimately nest calls ten thousand deep, far
// more than a default 8 MiB thread stack holds. The script therefore runs on a
// thread with a very large stack. The stack is reserved address space only:
// the system backs a page with memory when the recursion first touches it, so
// a shallow script costs no more than with a default stack.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <pthread.h>
#include <span>

// 1 GiB of stack for the script thread. The interpreter's call-depth limit is
// chosen so that the deepest allowed recursion fits well inside it, also in
// sanitizer builds where frames are several times larger.
inline constexpr size_t kScriptStackBytes = size_t{1} << 30;

class CWorkerThread {
public:
    CWorkerThread() = default;
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Joins a thread that was started and not yet joined.
    ~CWorkerThread();

    // Starts `body` on a new thread with the given stack size. False when the
    // thread could not be created (the body then never runs). An exception that
    // escapes `body` is kept and rethrown by Join.
    bool Start(std::function<void()> body, size_t stackBytes = kScriptStackBytes);

    // Waits for the body to return; rethrows what escaped it.
    void Join();

    // True once the body has returned or thrown. Any thread may ask.
    bool Finished() const { return m_finished.load(std::memory_order_acquire); }

private:
    static void* ThreadMain(void* self);

    std::function<void()> m_body;
    std::exception_ptr m_escaped;
    pthread_t m_thread{};
    bool m_joinable = false;
    std::atomic<bool> m_finished{false};
};

// Why the run stopped when an exception escaped the script thread or the
// program: "out of memory" for a failed allocation, the exception's own text
// for anything else. Written into `reason` (cut to fit, NUL-terminated)
// without allocating, since memory may have run out.
void EscapedExceptionReason(const std::exception_ptr& escaped, std::span<char> reason);

// Reports it the way a script error is reported, without a line number:
// "quillpath: the script stopped: " and the reason. Does not return.
[[noreturn]] void ReportScriptStopped(const std::exception_ptr& escaped);

// The last resort: "quillpath: " and the reason on standard error, for when
// even that report could not be made.
void ReportEscapedException(const std::exception_ptr& escaped);
