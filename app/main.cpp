// main.cpp: the program's entry: command line, then a headless run or the
// window.
#include <cstdio>
#include <string>

#include "app/cmdline.h"
#include "app/headless.h"
#include "app/window.h"

int main(int argc, char** argv) {
    const CCommandLine options = ParseCommandLine(argc, argv);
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

    if (options.m_headless) return RunHeadless(options);
    CWindowOptions window;
    window.m_sourcePath = options.m_sourcePath;
    window.m_args = options.m_args;
    window.m_pngPath = options.m_pngPath;
    return RunWindow(window);
}
