// web_inprocess.cpp: the native half of bench/web-inprocess.mjs, which
// times a script's run inside one process, natively and in the WebAssembly
// module, the same way in both: the run the module wraps (web/webrun.cpp),
// from its creation to its end, in slices of the Node.js program's size,
// the output taken after each slice, the script's bytes already read.
// Process start and, for the module, Node.js and the module's loading are
// outside the figure.
//
//   quillpath_web_bench SCRIPT RUNS SLICE [WORD...]
//
// writes one line of RUNS times in milliseconds, then what the first run
// printed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "web/webrun.h"

namespace {

// One run to its end; what it printed, or its error report.
std::string RunOnce(const std::string& script, const std::string& args, int64_t slice) {
    CWebRun run(script, EEncodingChoice::Auto, args, -1);
    std::string output;
    for (;;) {
        const ESliceEnd end = run.Slice(slice);
        output += run.TakeOutput();
        if (end == ESliceEnd::Wait) run.AdvanceClock(run.WaitMs());
        else if (end == ESliceEnd::Error) return output + run.Error().Text();
        else if (end == ESliceEnd::Returned) return output;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: quillpath_web_bench SCRIPT RUNS SLICE [WORD...]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string script{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file) {
        std::fprintf(stderr, "quillpath_web_bench: cannot read %s\n", argv[1]);
        return 2;
    }
    const int runs = std::stoi(argv[2]);
    const int64_t slice = std::stoll(argv[3]);
    std::string args;  // main's arguments as the command line gives them
    for (int i = 4; i < argc; ++i) args += std::string(argv[i]) + ',';

    std::string first;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::string output = RunOnce(script, args, slice);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::printf("%s%.3f", i ? " " : "", took.count());
        if (i == 0) first = std::move(output);
    }
    std::printf("\n%s", first.c_str());
    return 0;
}
