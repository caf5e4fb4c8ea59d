// Tests of runs as independent objects: side by side on two threads, and one
// after another in one process with nothing reset in between.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "test_support.h"

namespace {

using qptest::Report;
using qptest::RunScript;

// Two scripts with the same names for different things: a global counter, a
// function, the turtle. Each loops long enough for the two runs to overlap,
// then fails on a line of its own.
constexpr std::string_view kFirstScript =
    "n = 0;\n"
    "@f(arg k){ n = n + k; }\n"
    "@main(){ penDown(); setStepSize(3); for(i = 0, i < 20000, i = i + 1) { f(1); } print(n);\n"
    "x = 1 / 0; }\n";
constexpr std::string_view kSecondScript =
    "n = 0.5;\n"
    "@f(arg k){ n = n - k; addAngle(n); }\n"
    "@main(){ i = 0; while(i < 20000) { f(2); i = i + 1; } print(n); message(done);\n\n\n"
    "oops }\n";

void ExpectFirst(const qptest::CRunResult& r) {
    EXPECT_EQ(r.out, "20000\n");
    EXPECT_EQ(r.error, Report("0 除算が行われました", 4));
    const CTurtleSnapshot::Values v = r.run->Turtle().Read();
    EXPECT_EQ(v.penDown, 1.0);
    EXPECT_EQ(v.stepSize, 3.0);
    EXPECT_EQ(v.angle, 0.0);
}

void ExpectSecond(const qptest::CRunResult& r) {
    EXPECT_EQ(r.out, "-39999.5\ndone\n");
    EXPECT_EQ(r.error, Report("構文が間違っています", 6));
    const CTurtleSnapshot::Values v = r.run->Turtle().Read();
    EXPECT_EQ(v.penDown, 0.0);
    EXPECT_EQ(v.stepSize, 0.0);
    EXPECT_EQ(v.angle, -39999.5);
}

TEST(Runs, TwoScriptsRunAtTheSameTimeOnTwoThreads) {
    qptest::CRunResult first, second;
    std::thread a([&] { first = RunScript(kFirstScript); });
    std::thread b([&] { second = RunScript(kSecondScript); });
    a.join();
    b.join();
    ExpectFirst(first);
    ExpectSecond(second);
}

TEST(Runs, ManyScriptsOneAfterAnotherShareNothing) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ExpectFirst(RunScript(kFirstScript));
        ExpectSecond(RunScript(kSecondScript));
        // Nothing of an earlier run is left: no function, no global, no
        // turtle value, no local of main.
        const qptest::CRunResult later = RunScript("@main(){ print(n, i, sys_angle); g(); }");
        EXPECT_EQ(later.out, "000\n");
        EXPECT_EQ(later.error, Report("文法が間違っています「g」", 1));
        EXPECT_EQ(later.run->Turtle().Read().angle, 0.0);
    }
}

// A budget counts statements and the test at the end of each loop pass:
// an empty endless loop ends too, and a run within its budget is untouched.
TEST(Runs, StatementBudgetEndsEndlessRuns) {
    const struct {
        const char* script;
        int64_t statements;  // what the run needs, to the last statement
    } cases[] = {
        {"@main(){ print(1); print(2); }", 2},
        {"@main(){ i = 0; while(i < 3) { i = i + 1; } }", 8},  // 1 + while + 3 passes of 1 + 3 tests
        {"@f(){ print(1); }@main(){ f(); f(); }", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        for (const int64_t budget : {c.statements, c.statements - 1}) {
            qptest::CCaptureHost host;
            CScriptRun run;
            run.SetHost(host);
            run.SetStatementBudget(budget);
            bool spent = false;
            try {
                EXPECT_FALSE(run.RunText(c.script, "").has_value());
            } catch (const CStatementBudgetSpent&) {
                spent = true;
            }
            EXPECT_EQ(spent, budget < c.statements) << "budget " << budget;
        }
    }
    for (const char* endless : {"@main(){ while(1) { } }", "@f(){ f(); }@main(){ f(); }",
                                "@main(){ for(i = 0, 1, i = i + 1) { x = i; } }"}) {
        CScriptRun run;
        run.SetStatementBudget(1000);
        EXPECT_THROW((void)run.RunText(endless, ""), CStatementBudgetSpent) << endless;
    }
}

}  // namespace
