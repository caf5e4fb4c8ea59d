// windowtitle.h: how the window's title says where the script stands.
//
// "Quillpath - running", "Quillpath - main returned", "Quillpath - stopped
// after N steps" (--ticks) or "Quillpath - stopped on an error: " and the
// report; from the second run of the script in the window on, "run N, "
// comes after "Quillpath - ", so that the user sees that it ran again.
#pragma once

#include <cstdint>
#include <string>

enum class EScriptState { Running, MainReturned, RunOver, Failed };

// `ticks`: --ticks; `errorText`: the report, for Failed.
std::string StateTitle(int runNumber, EScriptState state, int64_t ticks, const std::string& errorText);
