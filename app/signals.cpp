// signals.cpp: the interruption handlers and the table of temporary files
// they remove. The handlers do only what is safe in a signal handler: read
// lock-free atomics, unlink, getpid, sigaction and raise.
#include "app/signals.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// The program writes at most a PNG, a GIF and two SVG files at once (and a
// window snapshot); a few spare slots cost nothing.
constexpr int kSlots = 8;

enum ESlot : int { Free, Filling, Live };

struct CSlot {
    std::atomic<int> state{Free};
    char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots' state");

CSlot g_slots[kSlots];
// Forked children (the message box's) inherit the handlers, but the files
// are the parent's to remove.
pid_t g_owner = 0;

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

void OnInterrupt(int number) {
    if (getpid() == g_owner) {
        for (CSlot& slot : g_slots)
            if (slot.state.load(std::memory_order_acquire) == Live) unlink(slot.path);
    }
    // Die by the signal itself: with the default action restored, the raised
    // signal ends the process as soon as this handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(number, &fallback, nullptr);
    raise(number);
}

}  // namespace

void InstallInterruptHandlers() {
    g_owner = getpid();
    for (int number : kInterrupts) {
        struct sigaction current {};
        if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction handler {};
        handler.sa_handler = OnInterrupt;
        sigemptyset(&handler.sa_mask);
        // One interruption at a time: a second signal waits for the first to
        // finish removing the files.
        for (int other : kInterrupts) sigaddset(&handler.sa_mask, other);
        sigaction(number, &handler, nullptr);
    }
}

int RegisterTemporaryFile(const char* path) {
    const size_t length = std::strlen(path);
    if (length >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = Free;
        if (!g_slots[i].state.compare_exchange_strong(expected, Filling, std::memory_order_acquire)) continue;
        std::memcpy(g_slots[i].path, path, length + 1);
        g_slots[i].state.store(Live, std::memory_order_release);
        return i;
    }
    return -1;
}

void ForgetTemporaryFile(int ticket) {
    if (ticket >= 0 && ticket < kSlots) g_slots[ticket].state.store(Free, std::memory_order_release);
}
