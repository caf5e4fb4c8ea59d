// worker.cpp: the script thread and the hand-over of what escapes it.
#include "app/worker.h"

#include <cstdio>
#include <new>
#include <string>
#include <system_error>
#include <utility>

CWorkerThread::~CWorkerThread() {
    if (m_thread.joinable()) m_thread.join();
}

bool CWorkerThread::Start(std::function<void()> body) {
    if (m_thread.joinable()) return false;
    m_body = std::move(body);
    m_escaped = nullptr;
    m_finished.store(false, std::memory_order_relaxed);
    try {
        m_thread = std::thread(&CWorkerThread::ThreadMain, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CWorkerThread::Join() {
    if (!m_thread.joinable()) return;
    m_thread.join();
    if (m_escaped) std::rethrow_exception(std::exchange(m_escaped, nullptr));
}

void CWorkerThread::ThreadMain() {
    try {
        m_body();
    } catch (...) {
        // Unwinding off the end of a thread function would terminate the
        // process; hand the exception to whoever joins instead.
        m_escaped = std::current_exception();
    }
    m_finished.store(true, std::memory_order_release);
}

void ReportEscapedException(const std::exception_ptr& escaped) {
    char reason[256];
    EscapedExceptionReason(escaped, reason);
    // It comes after whatever the script wrote to standard output.
    std::fflush(stdout);
    std::fprintf(stderr, "quillpath: %s\n", reason);
    std::fflush(stderr);
}
