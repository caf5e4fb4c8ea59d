// Differential test of the decode cache: generated scripts run twice, with
// the cache and with every statement decoded again at every visit, and must
// give the same output, waits, turtle, error and end.
//
// CI runs a fixed set of seeds. More run with
//   QP_DIFF_PROGRAMS=10000 QP_DIFF_SEED_BASE=1 quillpath_core_tests --gtest_filter='DecodeCache.*'
// A mismatch prints the seed and the script.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "program_generator.h"
#include "test_support.h"

namespace {

// Enough for loops and recursions to run many passes, few enough that a
// script that never ends costs milliseconds even under the sanitizers.
constexpr int64_t kStatementBudget = 3000;
constexpr char kMainArgs[] = "3,2.5,";

// A capturing host with two joysticks whose buttons depend on the id, so
// that joyGetKeyCode stores values that differ from run to run of a script
// only if the interpreter does. Every wait records the turtle values as they
// stand, which is all a picture is made of.
class CDiffHost : public qptest::CCaptureHost {
public:
    explicit CDiffHost(const CTurtleSnapshot& turtle) : m_turtle(turtle) {}
    void Wait(int32_t milliseconds) override {
        CCaptureHost::Wait(milliseconds);
        const CTurtleSnapshot::Values v = m_turtle.Read();
        m_poses.push_back({v.penDown, v.stepSize, v.angle});
    }
    uint32_t JoyGetNumDevs() override { return 2; }
    uint32_t JoyGetPos(uint32_t id, CJoyInfo& info) override {
        if (id > 1) return JOYERR_UNPLUGGED;
        info.buttons = 5 + id;
        return JOYERR_NOERROR;
    }

    std::vector<std::vector<double>> m_poses;

private:
    const CTurtleSnapshot& m_turtle;
};

struct CDiffOutcome {
    std::string out;
    std::vector<int32_t> waits;
    std::vector<std::vector<double>> poses;  // at each wait, then at the end
    std::string error;                       // message and line: standard error and exit code
    bool budgetSpent = false;

    bool operator==(const CDiffOutcome&) const = default;
};

CDiffOutcome RunWithCache(const std::string& script, bool cache) {
    CScriptRun run;
    CDiffHost host(run.Turtle());
    run.SetHost(host);
    run.SetStatementBudget(kStatementBudget);
    run.SetDecodeCache(cache);
    CDiffOutcome outcome;
    try {
        if (const std::optional<CScriptError> error = run.RunText(script, kMainArgs)) outcome.error = error->Text();
    } catch (const CStatementBudgetSpent&) {
        outcome.budgetSpent = true;
    }
    const CTurtleSnapshot::Values v = run.Turtle().Read();
    host.m_poses.push_back({v.penDown, v.stepSize, v.angle});
    outcome.out = std::move(host.m_out);
    outcome.waits = std::move(host.m_waits);
    outcome.poses = std::move(host.m_poses);
    return outcome;
}

// How one run ended, for the summary.
std::string EndOf(const CDiffOutcome& outcome) {
    if (outcome.budgetSpent) return "budget spent";
    if (outcome.error.empty()) return "normal end";
    // The message without its line, and without the script text it quotes.
    const size_t quote = outcome.error.find("「");
    return outcome.error.substr(0, quote != std::string::npos ? quote : outcome.error.find(":  "));
}

// Which part of two outcomes differs first.
std::string FirstDifference(const CDiffOutcome& a, const CDiffOutcome& b) {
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

std::string Describe(const CDiffOutcome& o) {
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

TEST(DecodeCache, GeneratedScriptsBehaveTheSameWithAndWithoutIt) {
    const int64_t programs = EnvironmentNumber("QP_DIFF_PROGRAMS", 300);
    const uint64_t base = static_cast<uint64_t>(EnvironmentNumber("QP_DIFF_SEED_BASE", 1));
    std::map<std::string, int> ends;
    int mismatches = 0;
    for (int64_t p = 0; p < programs && mismatches < 3; ++p) {
        const uint64_t seed = base + static_cast<uint64_t>(p);
        const std::string script = qptest::CProgramGenerator(seed).Script();
        const CDiffOutcome cached = RunWithCache(script, true);
        const CDiffOutcome decoded = RunWithCache(script, false);
        ++ends[EndOf(decoded)];
        if (cached == decoded) continue;
        ++mismatches;
        ADD_FAILURE() << "seed " << seed << " (QP_DIFF_SEED_BASE=" << seed << " QP_DIFF_PROGRAMS=1)\n"
                      << "first difference: " << FirstDifference(cached, decoded) << "\n"
                      << "--- script\n" << script << "--- with the cache\n" << Describe(cached)
                      << "--- decoded at every visit\n" << Describe(decoded);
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

}  // namespace
