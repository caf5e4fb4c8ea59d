// main.cpp: the program's entry: command line, then a headless run or the
// window.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "exec/checkrun.h"
#include "exec/cmdline.h"
#include "app/filetarget.h"
#include "app/headless.h"
#include "app/lsp_stdio.h"
#include "app/report.h"
#include "app/signals.h"
#include "app/streams.h"
#include "app/window.h"
#include "app/worker.h"

namespace {

// A picture the command line asks for.
struct CPictureOutput {
    const char* option;
    const char* kind;
    std::string path;
};

std::vector<CPictureOutput> PictureOutputs(const CCommandLine& options) {
    const CPictureOutput all[] = {{"--png", "PNG", options.m_pngPath},
                                  {"--gif", "GIF", options.m_gifPath},
                                  {"--svg", "SVG", options.m_svgPath},
                                  {"--svg-pixels", "SVG", options.m_svgPixelsPath}};
    std::vector<CPictureOutput> given;
    for (const CPictureOutput& picture : all)
        if (!picture.path.empty()) given.push_back(picture);
    return given;
}

// Two outputs into one file would leave only the one written last, and the
// run would still report success: a mistake on the command line, refused
// before anything runs.
std::optional<std::string> SharedPictureTarget(const std::vector<CPictureOutput>& pictures) {
    for (size_t i = 0; i < pictures.size(); ++i) {
        for (size_t j = i + 1; j < pictures.size(); ++j) {
            if (!SamePictureTarget(pictures[i].path, pictures[j].path)) continue;
            return std::string("quillpath: options ") + pictures[i].option + " '" + ShownWord(pictures[i].path) +
                   "' and " + pictures[j].option + " '" + ShownWord(pictures[j].path) +
                   "' name the same file: each picture needs a file of its own (try --help)";
        }
    }
    return std::nullopt;
}

int Run(int argc, char** argv) {
    CCommandLine options = ParseCommandLine(argc, argv);
    ApplyLanguageVariable(options, std::getenv("QUILLPATH_LANG"));
    switch (options.m_action) {
        case ECommandAction::Help:
            WriteStandardOutput(UsageText());
            return 0;
        case ECommandAction::Version:
            WriteStandardOutput(VersionText());
            return 0;
        case ECommandAction::Error:
            std::fprintf(stderr, "%s\n", options.m_error.c_str());
            return kExitUsage;
        case ECommandAction::Run:
            break;
    }

    if (options.m_check) return RunCheck(options);
    if (options.m_lsp) return RunLanguageServer(options);

    const std::vector<CPictureOutput> pictures = PictureOutputs(options);
    // The trace is written as the run goes: into a picture's file it would be
    // lost the same way, so it takes part in the clash check too.
    std::vector<CPictureOutput> outputs = pictures;
    if (!options.m_tracePath.empty()) outputs.push_back({"--trace", "trace", options.m_tracePath});
    if (std::optional<std::string> clash = SharedPictureTarget(outputs)) {
        std::fprintf(stderr, "%s\n", clash->c_str());
        return kExitUsage;
    }
    // A picture that could never be saved is refused before the run, not
    // after the user has watched all of it.
    for (const CPictureOutput& picture : pictures) {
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
    InstallInterruptHandlers();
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
