// main.cpp: the program's entry: command line, then a headless run or the
// window.
#include <cstdio>
#include <string>

#include "app/cmdline.h"
#include "app/headless.h"
#include "app/window.h"
#include "model/varstore.h"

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

    // Written before the script thread starts and never again.
    g_engine.m_sourcePath = options.m_sourcePath;
    g_engine.m_args = options.m_args;
    g_engine.m_encodingChoice = options.m_encoding;

    if (options.m_headless) return RunHeadless(g_engine, options);
    CWindowOptions window;
    window.m_pngPath = options.m_pngPath;
    return RunWindow(g_engine, window);
}
