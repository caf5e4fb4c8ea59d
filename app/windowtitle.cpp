// windowtitle.cpp: the title's words for the script's state.
#include "app/windowtitle.h"

std::string StateTitle(int runNumber, EScriptState state, int64_t ticks, const std::string& errorText) {
    std::string title = "Quillpath - ";
    // The run number goes in only from the second run on: run 2 failing gives "Quillpath - run 2,
    // stopped on an error: " and the report.
    if (runNumber > 1) title += "run " + std::to_string(runNumber) + ", ";
    switch (state) {
        case EScriptState::Running:
            return title + "running";
        case EScriptState::MainReturned:
            return title + "main returned";
        case EScriptState::RunOver:
            return title + "stopped after " + std::to_string(ticks) + " steps";
        case EScriptState::Failed:
            return title + "stopped on an error: " + errorText;
    }
    // Reached only for a value outside the four states; the title is then just the prefix.
    return title;
}
