// Tests of the checker's coded warnings on the language's traps: each with
// its exact line, and the near misses that must stay quiet because the run
// does what the script says there.
#include <gtest/gtest.h>

#include <string>

#include "check_findings.h"
#include "exec/check.h"
#include "test_support.h"
#include "tests/e2e_cases.h"

namespace {

using qptest::CCheckCase;
using qptest::ExpectFindings;
using qptest::Findings;

TEST(CheckTraps, EachTrapIsNamedWithItsCodeLineAndFix) {
    ExpectFindings({
        {"built-in with an extra argument", "@main(){\n  setStepSize(64, 10);\n}",
         "2: warning: W101: setStepSize takes 1 argument, and this passes 2: the extra ones are never used; "
         "remove them\n"},
        {"built-in without its argument", "@main(){\n  wait();\n}",
         "2: warning: W101: wait takes 1 argument, and this passes 0, so it does nothing; write wait(value)\n"},
        {"else with two conditions", "@main(){\n  if(0) { } else(1, 2) { }\n}",
         "2: warning: W101: else takes at most 1 argument, and this passes 2: the extra ones are never used; "
         "remove them\n"},
        {"call with more arguments", "@f(arg a){\n  print(a);\n}\n@main(){\n  f(1, 2, 3);\n}",
         "5: warning: W102: f has 1 parameter, and this call passes 3 arguments: the extra 2 are never used; "
         "remove them or add parameters to f\n"},
        {"call with fewer arguments", "@f(arg a, var v, arg b){\n  print(a + b);\n}\n@main(){\n  f(1);\n}",
         "5: warning: W103: f has 3 parameters, and this call passes 1 argument, so 'b' starts at 0; pass a "
         "value for each\n"},
        {"whole global times a real constant", "len = 100;\n@main(){\n  a = len * 0.7;\n  print(a);\n}",
         "3: warning: W104: 'len' holds whole numbers only, so this expression computes in integer mode and 0.7 "
         "is truncated to 0; put a real operand first (0.7 * len) or store real numbers in len\n"},
        {"whole through a recursion, a real global",
         "len = 100;\nr = 0.5;\nd = 3;\n@t(arg len){\n  d = d - 1;\n  if(d > 0) {\n    t(len * 2 / 3);\n  }\n  "
         "print(len / 2 + r);\n}\n@main(){\n  t(len);\n}",
         "9: warning: W104: 'len' holds whole numbers only, so this expression computes in integer mode and the "
         "real variable 'r' is truncated to a whole number; put a real operand first (1.0 * len ...) or store "
         "real numbers in len\n"},
        {"else without parentheses", "@main(){\n  if(0) {\n  } else {\n    print(1);\n  }\n}",
         "3: warning: W105: else needs its parentheses: without them the run reads 'else {' and what follows up "
         "to the next '(' as one name, and stops there; write else() { for a plain else, else(condition) { for "
         "an else-if\n4: error: 文法が間違っています「else {\n    print」\n"},
        {"division by a constant zero", "@main(){\n  x = 10 / 0;\n}",
         "2: warning: W106: division by 0 stops the run with a division by zero whenever this runs; divide by "
         "something else or remove the division\n"},
        {"integer mode makes the divisor 0", "n = 4;\n@main(){\n  x = n / 0.5;\n}",
         "3: warning: W104: 'n' holds whole numbers only, so this expression computes in integer mode and 0.5 is "
         "truncated to 0; put a real operand first (1.0 * n ...) or store real numbers in n\n"
         "3: warning: W106: division by 0.5, which integer mode truncates to 0, stops the run with a division "
         "by zero whenever this runs; divide by something else or remove the division\n"},
    });
}

// Where the run computes what is written, or the kind cannot be known.
TEST(CheckTraps, NearMissesAreQuiet) {
    ExpectFindings({
        {"counts that fit", "@f(arg a, arg b){ }\n@main(){\n  f(1, 2);\n  wait(1);\n  penUp();\n  "
                            "else() { }\n  print(1, 2, 3);\n}", ""},
        {"a real constant first", "len = 100;\n@main(){\n  print(0.7 * len);\n}", ""},
        {"a number first makes a dot real", "@main(){\n  print(100 * 0.7);\n}", ""},
        {"a global stored real somewhere", "len = 100;\n@main(){\n  len = 2.5;\n  print(len * 0.7);\n}", ""},
        {"a global copied from a later declaration", "a = b;\nb = 1;\n@main(){\n  print(a * 0.5);\n}", ""},
        {"main's parameter comes from the command line", "n = 1;\n@main(arg n){\n  print(n * 0.5);\n}", ""},
        {"a loop variable is real", "i = 0;\n@main(){\n  for(i = 0, i < 2, i = i + 1) { print(i * 0.5); }\n}", ""},
        {"a local's kind is not judged", "@main(){\n  n = 3;\n  print(n * 0.5);\n}", ""},
        {"a whole constant in integer mode", "n = 4;\n@main(){\n  print(n * 2.0 / 1e1);\n}", ""},
        {"a name that starts with else", "@main(){\n  elsewhere = 1;\n  print(elsewhere);\n}", ""},
        {"division by a real in real mode", "@main(){\n  print(1.0 / 0.5);\n}", ""},
    });
}

// The warnings that judge what a run computes must be sure: of the scripts
// of the end-to-end suite that run cleanly, only the one that shows integer
// mode truncating on purpose gets one, on the line whose output shows it
// (2 + 2.5 printed as 4).
TEST(CheckTraps, CleanEndToEndScriptsGetNoJudgingWarningByMistake) {
    int clean = 0;
    std::string judged;
    for (const e2e::CScriptCase& c : e2e::ScriptCases()) {
        if (c.exitCode != 0) continue;
        ++clean;
        for (const CDiagnostic& d : CheckScriptText(c.script, ETextEncoding::Cp932))
            for (const std::string_view code : {"W104", "W106"})
                if (d.text.rfind(code, 0) == 0) judged += std::string(c.name) + ":" + std::to_string(d.line) + " ";
    }
    EXPECT_EQ(judged, "FirstOperandDecidesTheKind:4 ");
    EXPECT_GE(clean, 10);  // the suite was found at all
}

// What the warnings claim is what a run does (run directly: the suite's
// runner would hold the warning against the script).
TEST(CheckTraps, TheRunDoesWhatTheWarningsSay) {
    const auto run = [](std::string_view script) {
        CScriptRun run;
        qptest::CCaptureHost host;
        run.SetHost(host);
        const std::optional<CScriptError> error = run.RunText(std::string(script), "");
        return error ? error->Text() : host.m_out;
    };
    EXPECT_EQ(run("len = 100;\n@main(){\n  print(len * 0.7);\n  print(0.7 * len);\n}"), "0\n70\n");
    EXPECT_EQ(run("n = 4;\n@main(){\n  x = n / 0.5;\n}"), qptest::Report("0 除算が行われました", 3));
    EXPECT_EQ(run("@f(arg a, arg b){\n  print(b);\n}\n@main(){\n  f(1);\n}"), "0\n");
}

}  // namespace
