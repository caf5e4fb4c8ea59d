// Runs that pause: RunUntilPause stops at a wait, at the end of its slice
// and at main's end, and a run resumed goes on exactly where it stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "run_outcome.h"
#include "script/codepage.h"
#include "script/messages.h"
#include "script/source.h"
#include "test_support.h"
#include "tests/e2e_cases.h"

namespace {

using EPause = CScriptRun::EPause;

struct CExpectedPause {
    EPause reason;
    int32_t waitMilliseconds;
    std::string outSoFar;
};

// Each call's pause and the output by then; the last is repeated by any
// further call.
TEST(Pauses, EachCallStopsAtAWaitTheSliceEndOrMainsEnd) {
    constexpr int64_t kAll = CScriptRun::kNoSliceLimit;
    const struct {
        const char* script;
        int64_t slice;
        std::vector<CExpectedPause> pauses;
    } cases[] = {
        {"@main(){ print(1); wait(5); print(2); }", kAll,
         {{EPause::Waited, 5, "1\n"}, {EPause::MainReturned, 0, "1\n2\n"}}},
        // The wait is reported even when main's end follows it at once.
        {"@main(){ wait(2.9); }", kAll, {{EPause::Waited, 2, ""}, {EPause::MainReturned, 0, ""}}},
        {"@main(){ wait(0 - 1); wait(); wait(1e10); }", kAll,
         {{EPause::Waited, -1, ""}, {EPause::Waited, 2147483647, ""}, {EPause::MainReturned, 0, ""}}},
        {"@main(){ print(1); print(2); }", 1,
         {{EPause::SliceSpent, 0, "1\n"}, {EPause::MainReturned, 0, "1\n2\n"}}},
        // A loop's test at the end of a pass counts as a statement: i = 0,
        // while, print; i = i + 1, the test, print; i = i + 1, the test.
        {"@main(){ i = 0; while(i < 2) { print(i); i = i + 1; } }", 3,
         {{EPause::SliceSpent, 0, "0\n"}, {EPause::SliceSpent, 0, "0\n1\n"}, {EPause::MainReturned, 0, "0\n1\n"}}},
        // A wait inside a called function; the run resumes in it.
        {"@f(){ wait(3); }@main(){ f(); print(1); f(); }", 2,
         {{EPause::Waited, 3, ""}, {EPause::SliceSpent, 0, "1\n"}, {EPause::Waited, 3, "1\n"},
          {EPause::MainReturned, 0, "1\n"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        qptest::CCaptureHost host;
        CScriptRun run;
        run.SetHost(host);
        run.Prepare(c.script);
        run.StartMain("");
        for (size_t i = 0; i <= c.pauses.size(); ++i) {
            const CExpectedPause& expected = c.pauses[std::min(i, c.pauses.size() - 1)];
            const CScriptRun::CPause pause = run.RunUntilPause(c.slice);
            EXPECT_EQ(pause.reason, expected.reason) << "call " << i;
            EXPECT_EQ(pause.waitMilliseconds, expected.waitMilliseconds) << "call " << i;
            EXPECT_EQ(host.m_out, expected.outSoFar) << "call " << i;
        }
        EXPECT_TRUE(host.m_waits.empty());  // the caller waits, not the run
    }
}

// The statement after a wait is not even decoded before the pause: the
// wait comes first, then its fault.
TEST(Pauses, AFaultAfterAWaitComesAfterThePause) {
    for (const bool cache : {true, false}) {
        CScriptRun run;
        run.SetDecodeCache(cache);
        run.Prepare("@main(){\n  wait(1);\n  x = 1\n}\n");
        run.StartMain("");
        EXPECT_EQ(run.RunUntilPause(CScriptRun::kNoSliceLimit).reason, EPause::Waited);
        EXPECT_EQ(qptest::FatalTextOf([&] { (void)run.RunUntilPause(CScriptRun::kNoSliceLimit); }),
                  qptest::Report(Cp932ToUtf8(kMsgNoSemicolon), 3));
    }
}

// The whole run's budget holds across slices: the statement beyond it
// throws, whichever slice it falls in.
TEST(Pauses, TheWholeRunsBudgetSpansSlices) {
    CScriptRun run;
    qptest::CCaptureHost host;
    run.SetHost(host);
    run.SetStatementBudget(3);
    run.Prepare("@main(){ print(1); print(2); print(3); print(4); }");
    run.StartMain("");
    EXPECT_EQ(run.RunUntilPause(2).reason, EPause::SliceSpent);
    EXPECT_THROW((void)run.RunUntilPause(2), CStatementBudgetSpent);
    EXPECT_EQ(host.m_out, "1\n2\n3\n");
}

// The script file at `path` in one call and in slices: the same output,
// error, waits, turtle at each wait and turtle at the end, and the same end
// within `budget` statements (-1: none).
qptest::CRunOutcome ExpectSameInSlices(const std::string& path, int64_t budget) {
    std::string bytes;
    ETextEncoding encoding = ETextEncoding::Cp932;
    EXPECT_TRUE(LoadScript(path, EEncodingChoice::Auto, bytes, encoding));
    const qptest::CRunOutcome whole = qptest::RunOneWay(bytes, encoding, "", {.budget = budget});
    for (const int64_t slice : {1, 7, 1000})
        EXPECT_EQ(qptest::RunOneWay(bytes, encoding, "", {.slice = slice, .budget = budget}), whole)
            << "slices of " << slice;
    return whole;
}

TEST(Pauses, EndToEndScriptsRunTheSameInOneCallAndInSlices) {
    for (const e2e::CScriptCase& c : e2e::ScriptCases()) {
        SCOPED_TRACE(c.name);
        qptest::CTempFile file(c.script);
        ExpectSameInSlices(file.Path(), -1);
    }
}

// The examples draw for ever, with a wait on every turn: within a budget,
// the waits and the turtle at each are the picture.
TEST(Pauses, ExamplesDrawTheSameInOneCallAndInSlices) {
    for (const char* name : {"flower", "joystick", "spiral", "star_utf8", "tree"}) {
        SCOPED_TRACE(name);
        const qptest::CRunOutcome whole =
            ExpectSameInSlices(std::string(QP_SOURCE_DIR "/examples/") + name + ".txt", 20000);
        EXPECT_GT(whole.waits.size(), 10u) << whole.error;
    }
}

// A whole run hands its host a pause now and then even while it only
// computes, so that a host that gives up on the run can end it.
TEST(Pauses, AWholeRunThatOnlyComputesStillComesBackToItsHost) {
    struct CGivingUpHost : qptest::CCaptureHost {
        int calls = 0;
        void BetweenSlices() override {
            if (++calls == 3) throw std::runtime_error("given up");
        }
    };
    CGivingUpHost host;
    CScriptRun run;
    run.SetHost(host);
    EXPECT_THROW(run.RunText("@main(){ while(1) { } }", ""), std::runtime_error);
    EXPECT_EQ(host.calls, 3);
}

}  // namespace
