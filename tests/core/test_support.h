// test_support.h: helpers shared by the interpreter core tests.
//
// Scripts are run in-process: the text goes to a temporary file, the run
// driver loads it, a capturing host collects what print and message write and
// what wait asks for, and a reporter that throws turns a fatal script error
// into an exception carrying the text the user would see, in UTF-8.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exec/host.h"
#include "model/varstore.h"
#include "script/encoding.h"
#include "script/driver.h"
#include "script/fatal.h"

namespace qptest {

// A fatal script report, as UTF-8.
struct CScriptError {
    std::string text;
};

[[noreturn]] inline void ThrowScriptError(const std::string& utf8Text) { throw CScriptError{utf8Text}; }

// Installs the throwing reporter for the lifetime of the guard.
class CFatalCapture {
public:
    CFatalCapture() : m_previous(SetFatalReporter(&ThrowScriptError)) {}
    ~CFatalCapture() { SetFatalReporter(m_previous); }
    CFatalCapture(const CFatalCapture&) = delete;
    CFatalCapture& operator=(const CFatalCapture&) = delete;

private:
    FatalReporter m_previous;
};

// The text of the report that `body` raises, or "" when it raises none.
inline std::string FatalTextOf(const std::function<void()>& body) {
    CFatalCapture capture;
    try {
        body();
    } catch (const CScriptError& e) {
        return e.text;
    }
    return {};
}

// The report as the user sees it: message, ":  行数=" and the line.
inline std::string Report(std::string_view message, int line) {
    return std::string(message) + ":  行数=" + std::to_string(line);
}

// Collects the output lines and the waits of a script.
class CCaptureHost : public CScriptHost {
public:
    void Write(std::string_view bytes) override { m_out.append(bytes); }
    void EndLine() override { m_out += '\n'; }
    void Wait(int32_t milliseconds) override { m_waits.push_back(milliseconds); }

    std::string m_out;
    std::vector<int32_t> m_waits;
};

// Installs a host for the lifetime of the guard.
class CHostGuard {
public:
    explicit CHostGuard(CScriptHost& host) { SetScriptHost(&host); }
    ~CHostGuard() { SetScriptHost(nullptr); }
    CHostGuard(const CHostGuard&) = delete;
    CHostGuard& operator=(const CHostGuard&) = delete;
};

// A file in the temporary directory that is removed with the object.
class CTempFile {
public:
    explicit CTempFile(std::string_view bytes) {
        static std::atomic<int> counter{0};
        m_path = (std::filesystem::temp_directory_path() /
                  ("quillpath_core_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".txt"))
                     .string();
        std::ofstream file(m_path, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~CTempFile() {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

struct CRunResult {
    std::string out;    // what print and message wrote
    std::string error;  // the fatal report in UTF-8, empty when the run ended normally
    std::vector<int32_t> waits;
};

// Runs the script file `path` the way the program does, on this thread.
inline CRunResult RunScriptFile(const std::string& path, std::string_view args = "",
                                EEncodingChoice encoding = EEncodingChoice::Auto) {
    CCaptureHost host;
    CHostGuard hostGuard(host);
    CRunResult result;
    ResetInterpreter();
    g_engine.m_sourcePath = path;
    g_engine.m_args = std::string(args);
    g_engine.m_encodingChoice = encoding;
    result.error = FatalTextOf([] { RunScriptThread(g_engine); });
    result.out = host.m_out;
    result.waits = host.m_waits;
    return result;
}

// Runs a whole script given as text; `args` is main's argument string.
inline CRunResult RunScript(std::string_view script, std::string_view args = "",
                            EEncodingChoice encoding = EEncodingChoice::Auto) {
    CTempFile file(script);
    return RunScriptFile(file.Path(), args, encoding);
}

// Runs `body` on a thread with a large stack (deep recursion of script
// calls needs more than a default thread stack) and waits for it.
inline void RunOnLargeStack(const std::function<void()>& body, size_t stackBytes = size_t{1} << 30) {
    struct CCall {
        const std::function<void()>* body;
        std::exception_ptr error;
    } call{&body, nullptr};
    auto entry = [](void* p) -> void* {
        auto* c = static_cast<CCall*>(p);
        try {
            (*c->body)();
        } catch (...) {
            c->error = std::current_exception();
        }
        return nullptr;
    };
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, entry, &call), 0);
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);
    if (call.error) std::rethrow_exception(call.error);
}

}  // namespace qptest
