// main.cpp: the program's entry: command line, then a headless run or the
// window.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "exec/checkrun.h"
#include "exec/cmdline.h"
#include "app/filetarget.h"
#include "app/headless.h"
#include "app/lsp_stdio.h"
#include "app/report.h"
#include "app/streams.h"
#include "app/window.h"
#include "app/worker.h"

namespace {

int Run(int argc, char** argv) {
    CCommandLine options = ParseCommandLine(argc, argv);
    ApplyLanguageVariable(options, std::getenv("QUILLPATH_LANG"));
    switch (options.m_action) {
        case ECommandAction::Help:
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        case ECommandAction::Version:
            std::fputs(VersionText().c_str(), stdout);
            return 0;
        case ECommandAction::Error:
            std::fprintf(stderr, "%s\n", options.m_error.c_str());
            return kExitUsage;
        case ECommandAction::Run:
            break;
    }

    if (options.m_check) return RunCheck(options);
    if (options.m_lsp) return RunLanguageServer(options);

    // A picture that could never be saved is refused before the run, not
    // after the user has watched all of it.
    const struct {
        const char* kind;
        const std::string& path;
    } pictures[] = {{"PNG", options.m_pngPath}, {"GIF", options.m_gifPath}, {"SVG", options.m_svgPath}};
    for (const auto& picture : pictures) {
        if (picture.path.empty()) continue;
        if (std::optional<std::string> why = PictureTargetRefusal(picture.path, options.m_sourcePath)) {
            std::fprintf(stderr, "%s\n", PictureFailureText(picture.kind, picture.path, *why).c_str());
            return 1;
        }
    }

    if (options.m_headless) return RunHeadless(options);
    return RunWindow(options);
}

}  // namespace

int main(int argc, char** argv) {
    OccupyClosedStandardStreams();
    try {
        return ExitCodeAfterFlush(Run(argc, argv));
    } catch (...) {
        // A failed allocation on this thread, or one whose report failed on
        // the script thread; that thread may still be running, so the process
        // ends without destroying what it shares.
        ReportEscapedException(std::current_exception());
        EndProcess(1);
    }
}
