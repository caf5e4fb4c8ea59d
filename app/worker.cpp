// worker.cpp: a thread with a large stack, started with pthread attributes
// because std::thread cannot choose its stack size.
#include "app/worker.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "script/fatal.h"

CWorkerThread::~CWorkerThread() {
    if (m_joinable) pthread_join(m_thread, nullptr);
}

bool CWorkerThread::Start(std::function<void()> body, size_t stackBytes) {
    if (m_joinable) return false;
    m_body = std::move(body);
    m_escaped = nullptr;
    m_finished.store(false, std::memory_order_relaxed);

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                   pthread_create(&m_thread, &attributes, &CWorkerThread::ThreadMain, this) == 0;
    pthread_attr_destroy(&attributes);
    m_joinable = started;
    return started;
}

void CWorkerThread::Join() {
    if (!m_joinable) return;
    pthread_join(m_thread, nullptr);
    m_joinable = false;
    if (m_escaped) std::rethrow_exception(std::exchange(m_escaped, nullptr));
}

void* CWorkerThread::ThreadMain(void* self) {
    auto* worker = static_cast<CWorkerThread*>(self);
    try {
        worker->m_body();
    } catch (...) {
        // Unwinding off the end of a thread function would terminate the
        // process; hand the exception to whoever joins instead.
        worker->m_escaped = std::current_exception();
    }
    worker->m_finished.store(true, std::memory_order_release);
    return nullptr;
}

void EscapedExceptionReason(const std::exception_ptr& escaped, std::span<char> reason) {
    if (reason.empty()) return;
    const char* text = "unexpected error";
    try {
        std::rethrow_exception(escaped);
    } catch (const std::bad_alloc&) {
        text = "out of memory";
    } catch (const std::exception& e) {
        std::snprintf(reason.data(), reason.size(), "%s", e.what());
        return;
    } catch (...) {
        // Not a standard exception: it has no text of its own.
    }
    std::snprintf(reason.data(), reason.size(), "%s", text);
}

void ReportScriptStopped(const std::exception_ptr& escaped) {
    char reason[256];
    EscapedExceptionReason(escaped, reason);
    ReportFatalText(std::string("quillpath: the script stopped: ") + reason);
}

void ReportEscapedException(const std::exception_ptr& escaped) {
    char reason[256];
    EscapedExceptionReason(escaped, reason);
    // It comes after whatever the script wrote to standard output.
    std::fflush(stdout);
    std::fprintf(stderr, "quillpath: %s\n", reason);
    std::fflush(stderr);
}
