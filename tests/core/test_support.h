// test_support.h: helpers shared by the interpreter core tests.
//
// Scripts are run in-process: the text goes to a temporary file, a run
// object loads and runs it, a capturing host collects what print and message
// write and what wait asks for, and the error that ends a run comes back as
// the text the user would see, in UTF-8.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "exec/check.h"
#include "exec/run.h"
#include "script/encoding.h"
#include "script/fatal.h"

namespace qptest {

// The text of the error that `body` throws, in UTF-8, or "" when it throws none.
inline std::string FatalTextOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const CScriptError& e) {
        return e.Text();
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

// A script that runs to its end must pass --check without an error: every
// script the tests run cleanly is also a case of the checker. Nor may it get
// the warnings that judge what a run computes (integer mode truncating,
// division by zero), which must be sure; a wrong argument count is a plain
// fact that several tests make on purpose.
inline void ExpectNoCheckErrors(const std::string& path, EEncodingChoice encoding) {
    for (const CDiagnostic& d : CheckScriptFile(path, encoding)) {
        EXPECT_NE(d.severity, ESeverity::Error) << "--check reports line " << d.line << ": " << d.text;
        for (const char* code : {"W104", "W106"})
            EXPECT_NE(d.text.rfind(code, 0), 0u) << "--check warns on line " << d.line << ": " << d.text;
    }
}

struct CRunResult {
    std::string out;    // what print and message wrote
    std::string error;  // the error report in UTF-8, empty when the run ended normally
    std::vector<int32_t> waits;
    // The run itself, to look at its variables afterwards (main's frame is
    // still on its stack), and the host it holds on to.
    std::unique_ptr<CCaptureHost> host;
    std::unique_ptr<CScriptRun> run;
};

// Runs the script file `path` the way the program does, on this thread.
inline CRunResult RunScriptFile(const std::string& path, std::string_view args = "",
                                EEncodingChoice encoding = EEncodingChoice::Auto) {
    CRunResult result;
    result.host = std::make_unique<CCaptureHost>();
    result.run = std::make_unique<CScriptRun>();
    result.run->SetHost(*result.host);
    if (const std::optional<CScriptError> error = result.run->RunFile(path, std::string(args), encoding))
        result.error = error->Text();
    else
        ExpectNoCheckErrors(path, encoding);
    result.out = result.host->m_out;
    result.waits = result.host->m_waits;
    return result;
}

// Runs a whole script given as text; `args` is main's argument string.
inline CRunResult RunScript(std::string_view script, std::string_view args = "",
                            EEncodingChoice encoding = EEncodingChoice::Auto) {
    CTempFile file(script);
    return RunScriptFile(file.Path(), args, encoding);
}

// Runs `body` on a new thread with the default stack and waits for it.
inline void RunOnNewThread(const std::function<void()>& body) {
    std::exception_ptr error;
    std::thread thread([&] {
        try {
            body();
        } catch (...) {
            error = std::current_exception();
        }
    });
    thread.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace qptest
