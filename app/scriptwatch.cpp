// scriptwatch.cpp: inotify on the script's directory.
#include "app/scriptwatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// How long the file stays quiet before a save counts: long enough for an
// editor's several writes, short enough that the run follows the save at once.
constexpr auto kQuiet = std::chrono::milliseconds(100);

}  // namespace

CScriptWatch::~CScriptWatch() {
    if (m_fd >= 0) close(m_fd);
}

bool CScriptWatch::Start(const std::string& scriptPath, std::string& why) {
    const size_t slash = scriptPath.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : scriptPath.substr(0, slash + 1);
    m_name = slash == std::string::npos ? scriptPath : scriptPath.substr(slash + 1);
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0 ||
        inotify_add_watch(m_fd, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY) < 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

void CScriptWatch::ReadEvents(CClock::time_point now) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(m_fd, buffer, sizeof buffer);
        if (length <= 0) return;  // EAGAIN: nothing more for now
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            if (event.len > 0 && m_name == name) m_lastEvent = now;
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
}

bool CScriptWatch::SavedAndSettled(CClock::time_point now) {
    if (m_fd < 0) return false;
    ReadEvents(now);
    if (!m_lastEvent || now - *m_lastEvent < kQuiet) return false;
    m_lastEvent.reset();
    return true;
}

std::optional<CScriptWatch::CClock::time_point> CScriptWatch::NextCheck() const {
    if (!m_lastEvent) return std::nullopt;
    return *m_lastEvent + kQuiet;
}
