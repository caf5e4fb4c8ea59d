// fuzz_host.h: the bounded headless run that the whole-script target uses.
//
// A fuzzer's input must end, and end soon, whatever it says: the run gets a
// budget of executed statements and of virtual ticks (never a wall clock, so
// that a finding replays the same way on any machine), and what the script
// prints is dropped rather than written to the fuzzer's output. The canvas
// is small: the same drawing code, without a megabyte of pixels to allocate
// and clear for every input, and a turtle that soon leaves it.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/headless.h"

// Enough for the loops and recursions of real scripts to do real work, few
// enough that one input takes milliseconds.
inline constexpr int64_t kFuzzStatementBudget = 2000;
inline constexpr int64_t kFuzzTickBudget = 200;
inline constexpr int32_t kFuzzCanvasWidth = 64;
inline constexpr int32_t kFuzzCanvasHeight = 48;

class CFuzzHost : public CHeadlessHost {
public:
    explicit CFuzzHost(const CTurtleSnapshot& turtle) : CHeadlessHost(turtle, kFuzzTickBudget, kFuzzCanvasWidth, kFuzzCanvasHeight) {}
    void Write(std::string_view) override {}
    void EndLine() override {}
};
