// scriptwatch.h: noticing that the script's file was saved (--watch).
//
// Editors save in two ways: writing the file in place, or writing a new file
// and renaming it over the old one, which replaces the file itself. Watching
// the directory for the script's name sees both. An editor's save may come
// as several events (truncate, write, close; or create, write, rename); they
// count as one save once the file has been quiet for a moment.
#pragma once

#include <chrono>
#include <optional>
#include <string>

class CScriptWatch {
public:
    using CClock = std::chrono::steady_clock;

    CScriptWatch() = default;
    CScriptWatch(const CScriptWatch&) = delete;
    CScriptWatch& operator=(const CScriptWatch&) = delete;
    ~CScriptWatch();

    // Starts watching `scriptPath`; false (with errno's reason in `why`)
    // when the system cannot watch its directory.
    bool Start(const std::string& scriptPath, std::string& why);

    // Reads what happened so far without waiting; true once for each save,
    // when the file has been quiet since the save's last event.
    bool SavedAndSettled(CClock::time_point now);

    // When SavedAndSettled should be asked again; empty when no save is pending.
    std::optional<CClock::time_point> NextCheck() const;

private:
    void ReadEvents(CClock::time_point now);

    int m_fd = -1;
    std::string m_name;  // the script's file name, without its directory
    std::optional<CClock::time_point> m_lastEvent;
};
