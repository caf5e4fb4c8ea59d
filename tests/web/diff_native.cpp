// diff_native.cpp: the native half of the differential test of the
// WebAssembly module (tests/web/differential.mjs is the other).
//
// It runs generated scripts through the very run the module wraps
// (web/webrun.cpp), compiled natively, and writes each script and one line of
// what it gave; the Node.js half runs the same scripts through the module and
// compares. What the two compilations could make differ (number reading and
// printing, the code page, exceptions, memory) shows as a differing line.
//
//   quillpath_web_diff DIR FIRST_SEED COUNT
//
// writes DIR/SEED.txt for each script and DIR/native.txt.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/core/program_generator.h"
#include "tests/web/diff_case.h"
#include "web/webrun.h"

namespace {

// FNV-1a over the frame's bytes: the same function in differential.mjs.
uint32_t FrameHash(const std::vector<uint8_t>& rgba) {
    uint32_t hash = 2166136261u;
    for (uint8_t byte : rgba) hash = (hash ^ byte) * 16777619u;
    return hash;
}

std::string Outcome(const std::string& script) {
    CWebRun run(script, EEncodingChoice::Auto, kDiffMainArgs, kDiffTicks);
    run.LimitStatements(kDiffStatements);
    std::string output;
    std::string end;
    for (;;) {
        const ESliceEnd kind = run.Slice(kDiffNativeSlice);
        output += run.Host().TakeOutput();
        if (kind == ESliceEnd::Wait) {
            if (run.Host().AdvanceClock(run.WaitMs())) break;
        } else if (kind == ESliceEnd::Error) {
            end = run.Error().Text();
            break;
        } else if (kind == ESliceEnd::Returned) {
            break;
        }
    }
    if (end.empty()) run.Host().TakeSteps(kDiffTicks - run.Host().Steps());
    return DiffLine(output, end, run.Host().Steps(), FrameHash(run.Host().FrameRgba()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: quillpath_web_diff DIR FIRST_SEED COUNT\n");
        return 2;
    }
    const std::string dir = argv[1];
    const uint64_t first = std::stoull(argv[2]);
    const uint64_t count = std::stoull(argv[3]);
    std::ofstream lines(dir + "/native.txt", std::ios::binary);
    for (uint64_t seed = first; seed < first + count; ++seed) {
        const std::string script = qptest::CProgramGenerator(seed).Script();
        std::ofstream(dir + "/" + std::to_string(seed) + ".txt", std::ios::binary) << script;
        lines << seed << ' ' << Outcome(script) << '\n';
    }
    return lines ? 0 : 1;
}
