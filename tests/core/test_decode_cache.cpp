// Differential test of the decode cache and of paused runs: generated
// scripts run with the cache and with every statement decoded again at
// every visit, and in slices that pause and resume, and must give the same
// output, waits, turtle, error and end.
//
// CI runs a fixed set of seeds. More run with
//   QP_DIFF_PROGRAMS=10000 QP_DIFF_SEED_BASE=1 quillpath_core_tests --gtest_filter='DecodeCache.*'
// A mismatch prints the seed and the script.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "program_generator.h"
#include "run_outcome.h"
#include "test_support.h"

namespace {

// Enough for loops and recursions to run many passes, few enough that a
// script that never ends costs milliseconds even under the sanitizers.
constexpr int64_t kStatementBudget = 3000;
constexpr char kMainArgs[] = "3,2.5,";
// Slices for the paused runs: every statement a pause, a few, and many.
constexpr int64_t kSlices[] = {1, 7, 1000};

using qptest::CRunOutcome;

// A run with the cache or without, in one call or in slices of `slice`
// statements.
CRunOutcome RunWithCache(const std::string& script, bool cache, int64_t slice = 0) {
    return qptest::RunOneWay(script, ETextEncoding::Cp932, kMainArgs, {cache, slice, kStatementBudget});
}

// How one run ended, for the summary.
std::string EndOf(const CRunOutcome& outcome) {
    if (outcome.budgetSpent) return "budget spent";
    if (outcome.error.empty()) return "normal end";
    // The message without its line, and without the script text it quotes.
    const size_t quote = outcome.error.find("「");
    return outcome.error.substr(0, quote != std::string::npos ? quote : outcome.error.find(":  "));
}

// Which part of two outcomes differs first.
std::string FirstDifference(const CRunOutcome& a, const CRunOutcome& b) {
    if (a.out != b.out) {
        size_t at = 0;
        while (at < a.out.size() && at < b.out.size() && a.out[at] == b.out[at]) ++at;
        return "the output, from byte " + std::to_string(at);
    }
    if (a.waits != b.waits) return "the waits";
    if (a.poses != b.poses) return "the turtle";
    if (a.error != b.error) return "the error";
    return "the end (the budget)";
}

std::string Describe(const CRunOutcome& o) {
    // Enough of the output to see where it goes wrong; a script that loops
    // until its budget is spent may print thousands of lines.
    constexpr size_t kShown = 2000;
    std::string text = "  end: " + EndOf(o) + "\n  error: " + o.error + "\n  waits: " +
                       std::to_string(o.waits.size()) + "\n  output (" + std::to_string(o.out.size()) +
                       " bytes):\n" + o.out.substr(0, kShown) + (o.out.size() > kShown ? "...\n" : "");
    const std::vector<double>& last = o.poses.back();
    text += "  turtle at the end: pen " + std::to_string(last[0]) + ", step " + std::to_string(last[1]) +
            ", angle " + std::to_string(last[2]) + "\n";
    return text;
}

int64_t EnvironmentNumber(const char* name, int64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoll(value, nullptr, 10) : fallback;
}

TEST(DecodeCache, GeneratedScriptsBehaveTheSameWithAndWithoutItAndInSlices) {
    const int64_t programs = EnvironmentNumber("QP_DIFF_PROGRAMS", 300);
    const uint64_t base = static_cast<uint64_t>(EnvironmentNumber("QP_DIFF_SEED_BASE", 1));
    std::map<std::string, int> ends;
    int mismatches = 0;
    for (int64_t p = 0; p < programs && mismatches < 3; ++p) {
        const uint64_t seed = base + static_cast<uint64_t>(p);
        const std::string script = qptest::CProgramGenerator(seed).Script();
        const CRunOutcome cached = RunWithCache(script, true);
        const CRunOutcome decoded = RunWithCache(script, false);
        const int64_t slice = kSlices[seed % std::size(kSlices)];
        const CRunOutcome sliced = RunWithCache(script, seed % 2 == 0, slice);
        ++ends[EndOf(decoded)];
        if (cached == decoded && sliced == cached) continue;
        ++mismatches;
        const bool cacheDiffers = cached != decoded;
        const CRunOutcome& other = cacheDiffers ? decoded : sliced;
        ADD_FAILURE() << "seed " << seed << " (QP_DIFF_SEED_BASE=" << seed << " QP_DIFF_PROGRAMS=1)\n"
                      << "first difference: " << FirstDifference(cached, other) << "\n"
                      << "--- script\n" << script << "--- with the cache\n" << Describe(cached)
                      << (cacheDiffers ? "--- decoded at every visit\n"
                                       : "--- in slices of " + std::to_string(slice) + " statements, cache " +
                                             (seed % 2 == 0 ? "on" : "off") + "\n")
                      << Describe(other);
    }

    // The scripts must reach the interesting paths, or the comparison proves
    // little: normal ends, spent budgets and a spread of errors, each common.
    std::string summary;
    int errors = 0;
    for (const auto& [end, count] : ends) {
        summary += "  " + std::to_string(count) + "  " + end + "\n";
        if (end != "normal end" && end != "budget spent") errors += count;
    }
    std::printf("ends of the generated scripts:\n%s", summary.c_str());
    if (programs < 200) return;  // a reproduction of one seed, or a handful
    SCOPED_TRACE("ends of the generated scripts:\n" + summary);
    const double total = static_cast<double>(programs);
    EXPECT_GT(ends["normal end"] / total, 0.2);
    EXPECT_GT(ends["budget spent"] / total, 0.05);
    EXPECT_GT(errors / total, 0.2);
    EXPECT_GE(ends.size(), 12u);  // distinct messages, plus the two other ends
}

// The end of a loop's pass goes on by links kept with the loop statement: to
// the block's first statement, and past the "}" when the loop is left. These
// scripts leave loops into every kind of place: the end of a body (a
// return), an outer loop's end, an empty block, a loop left by break and
// entered again, a condition that turns false inside the block.
TEST(DecodeCache, LoopEndsGoOnTheSameWay) {
    const char* const scripts[] = {
        "@f(arg n) { for(i = 0, i < n, i = i + 1) { print(i); } }\n"
        "@main(arg a, arg b) { f(3); f(0); f(2); print(i); }\n",
        "@main(arg a, arg b) { for(i = 0, i < 3, i = i + 1) { for(j = 0, j < i, j = j + 1) { print(i * 10 + j); } } "
        "print(j); }\n",
        "@main(arg a, arg b) { k = 0; while(k < 2) {} k = 5; for(i = 0, i < 2, i = i + 1) {}\n print(i); }\n",
        "@main(arg a, arg b) { for(r = 0, r < 3, r = r + 1) { for(i = 0, i < 9, i = i + 1) { if(i == r) { break(); } "
        "print(i); } print(r); } }\n",
        "@main(arg a, arg b) { for(i = 0, i < 5, i = i + 1) { if(i == 2) { i = 10; } print(i); }\n\n print(i); }\n",
        "@main(arg a, arg b) { w = 0.5; while(w < 3) { w = w + 1; print(w); }\n}\n",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        const CRunOutcome cached = RunWithCache(script, true);
        EXPECT_TRUE(cached.error.empty()) << cached.error;
        EXPECT_EQ(cached, RunWithCache(script, false));
        for (const int64_t slice : kSlices) EXPECT_EQ(cached, RunWithCache(script, true, slice));
    }
}

// A counting loop ends its passes on the counter's own variable, and
// `a = a op b` stores in place, each looking names up again only when a
// variable may have moved. These scripts move them under the loop: the
// counter turned integer by the block, made a global by plim in the middle
// of a pass, a bound that comes into being inside the block, a
// counter that is a turtle variable (which the canvas must see), the same
// loop in frames of a recursion, and in-place updates of absent, turtle and
// integer variables and one that divides by zero.
TEST(DecodeCache, CountingLoopsAndUpdatesFollowTheScopeRule) {
    const char* const scripts[] = {
        "@main(arg a, arg b) { for(i = 0, i < 5, i = i + 1) { if(i == 2) { i = 3; } print(i); } print(i); }\n",
        "done = 0; R = 0; C = 0;\n@f() { for(L = 0, L < 6, L = L + 1) { if(L == 3) { if(done == 0) { plim(); done = 1; } } print(L); } }\n"
        "@main(arg a, arg b) { f(); print(L); }\n",
        "@main(arg a, arg b) { for(i = 5, i > q, i = i - 1) { if(i == 4) { q = 2; } print(i); } print(q); }\n",
        "@main(arg a, arg b) { for(sys_angle = 0, sys_angle < 90, sys_angle = sys_angle + 30) { wait(1); } }\n",
        "@main(arg a, arg b) { for(i = 1, i <= 100, i = i * 3) { print(i); } for(j = 0, j != 2, j = j + 0.5) "
        "{ print(j); } for(k = 0, 3 > k, k = k + 1) { print(k); } }\n",
        "d = 2;\n@f() { for(i = 0, i < 2, i = i + 1) { if(d > 0) { d = d - 1; f(); d = d + 1; } print(d * 10 + i); } }\n"
        "@main(arg a, arg b) { f(); }\n",
        "@main(arg a, arg b) { u = u + 1; print(u); a = a * a; b = b - a; print(a, b); "
        "sys_step_size = sys_step_size + 4; wait(1); c = 7; c = c / 2; c = c / b; print(c); c = c / 0; }\n",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        const CRunOutcome cached = RunWithCache(script, true);
        EXPECT_EQ(cached, RunWithCache(script, false));
        for (const int64_t slice : kSlices) EXPECT_EQ(cached, RunWithCache(script, true, slice));
    }
}

}  // namespace
