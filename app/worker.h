// worker.h: the thread that runs the script.
//
// The interpreter keeps script calls on a frame stack of its own, so the
// script thread needs no more than a default thread stack however deep the
// script recurses. What this class adds to a plain thread is the hand-over
// of an exception that escapes the body, and a flag any thread can read.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

#include "exec/report.h"

class CWorkerThread {
public:
    CWorkerThread() = default;
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Joins a thread that was started and not yet joined.
    ~CWorkerThread();

    // Starts `body` on a new thread. False when the thread could not be
    // created (the body then never runs). An exception that escapes `body`
    // is kept and rethrown by Join.
    bool Start(std::function<void()> body);

    // Waits for the body to return; rethrows what escaped it.
    void Join();

    // True once the body has returned or thrown. Any thread may ask.
    bool Finished() const { return m_finished.load(std::memory_order_acquire); }

private:
    void ThreadMain();

    std::function<void()> m_body;
    std::exception_ptr m_escaped;
    std::thread m_thread;
    std::atomic<bool> m_finished{false};
};

// The last resort: "quillpath: " and the reason on standard error, for when
// even that report could not be made.
void ReportEscapedException(const std::exception_ptr& escaped);
