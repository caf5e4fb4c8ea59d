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
         "an else-if\n4: error: 文法が間違っています「else {…」\n"},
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

TEST(CheckTraps, IntegerModeIsFollowedThroughLocalsParametersAndConstants) {
    // In the turn(91, 12) row, 91 / 12 gives 7 in integer mode instead of about 7.58, and 7 is the
    // angle addAngle would get. In the 'term' rows the variable that is truncated is also the one
    // the expression stores into.
    ExpectFindings({
        {"a whole local first", "@main(){\n  n = 3;\n  print(n * 0.5);\n}",
         "3: warning: W104: 'n' holds whole numbers only, so this expression computes in integer mode and 0.5 is "
         "truncated to 0; put a real operand first (0.5 * n) or store real numbers in n\n"},
        {"a whole constant first, a real local after",
         "@main(){\n  x = 1.5;\n  term = x;\n  term = 0 - term * x;\n  print(term);\n}",
         "4: warning: W104: the first operand, 0, is a whole number and no '.' stands in the expression, so this "
         "expression computes in integer mode and the real variable 'term' is truncated to a whole number; write "
         "the first number with a point (0.0)\n"},
        {"a global real but for the store that truncates it",
         "x = 1.5;\nterm = 1.5;\n@main(){\n  term = 0 - term * x;\n}",
         "4: warning: W104: the first operand, 0, is a whole number and no '.' stands in the expression, so this "
         "expression computes in integer mode and the real variable 'term' is truncated to a whole number; write "
         "the first number with a point (0.0)\n"},
        {"a real parameter", "@turn(arg s){\n  addAngle(4 * s);\n}\n@main(){\n  turn(1.5);\n}",
         "2: warning: W104: the first operand, 4, is a whole number and no '.' stands in the expression, so this "
         "expression computes in integer mode and the real variable 's' is truncated to a whole number; write the "
         "first number with a point (4.0)\n"},
        {"a whole quotient for the turtle", "@turn(arg deg, arg n){\n  addAngle(deg / n);\n}\n@main(){\n  turn(91, 12);\n}",
         "2: warning: W104: 'deg' holds whole numbers only, so this expression computes in integer mode and its "
         "quotient is cut to a whole number before addAngle gets it; put a real operand first (1.0 * deg ...) or "
         "store real numbers in deg\n"},
        {"a whole quotient an angle is worked out from",
         "@turn(arg deg){\n  ticks = deg / 8 + 1;\n  addAngle(1.0 * deg / ticks);\n}\n@main(){\n  turn(91);\n}",
         "2: warning: W104: 'deg' holds whole numbers only, so this expression computes in integer mode and its "
         "quotient is cut to a whole number before 'ticks', which addAngle on line 3 is worked out from, gets it; "
         "put a real operand first (1.0 * deg ...) or store real numbers in deg\n"},
        {"a whole quotient into a real local", "@main(){\n  r = 0.5;\n  n = 7;\n  r = n / 2;\n  print(r);\n}",
         "4: warning: W104: 'n' holds whole numbers only, so this expression computes in integer mode and its "
         "quotient is cut to a whole number before the real variable 'r' gets it; put a real operand first (1.0 * n "
         "...) or store real numbers in n\n"},
    });
}

// Each row is a habit from other languages: compound assignment, increment, decrement, '!=',
// quoted text used as a value, and a name that differs from a built-in or function in its case or
// in one letter. Where the run itself fails on the script, the run's own error line is expected as
// well, and the expected text fixes the order of the two lines.
TEST(CheckTraps, HabitsFromOtherLanguagesAreNamed) {
    ExpectFindings({
        {"+=", "@main(){\n  x = 1;\n  x += 5;\n}",
         "3: warning: W107: there is no '+=': this stores 5 in a variable named 'x +' and leaves x as it was; write "
         "x = x + 5;\n"},
        {"/=", "@main(){\n  x = 1;\n  x /= 2 * x;\n}",
         "3: warning: W107: there is no '/=': this stores 2 * x in a variable named 'x /' and leaves x as it was; "
         "write x = x / 2 * x;\n"},
        {"++ before a call, quoted up to its line's end", "@f(){ }\n@main(){\n  y = 1;\n  y++;\n  f();\n}",
         "4: warning: W107: there is no '++': 'y++' is no statement, and the run reads it with what follows up to "
         "the next '(' or '=' as one name; write y = y + 1;\n5: error: 文法が間違っています「y++;…」\n"},
        {"-- at the end", "@main(){\n  y = 1;\n  --y;\n}",
         "3: error: 構文が間違っています\n3: warning: W107: there is no '--': '--y' is no statement, and the run "
         "reads it with what follows up to the next '(' or '=' as one name; write y = y - 1;\n"},
        {"!=", "@main(){\n  a = 1;\n  if(a != 2) { }\n}",
         "3: error: 一項演算子は未対応です\n3: warning: W107: there is no '!=': inequality is written '!', and '!=' "
         "stops the run; write a ! 2\n"},
        {"text as a value", "@main(){\n  name = \"turtle\";\n  print(name);\n}",
         "2: warning: W108: variables hold numbers only: the text \"turtle\" is read as the name of a variable and "
         "gives 0; store a number, and write text with message\n"},
        {"a built-in's case", "@main(){\n  pendown();\n}",
         "2: error: 文法が間違っています「pendown」\n2: warning: W111: no built-in or function is named 'pendown'; "
         "did you mean penDown? Names must match in every letter and its case: write penDown\n"},
        {"a function's letter", "@forward(arg d){ }\n@main(){\n  forwad(1);\n}",
         "3: error: 文法が間違っています「forwad」\n3: warning: W111: no built-in or function is named 'forwad'; "
         "did you mean forward? Names must match in every letter and its case: write forward\n"},
    });
}

TEST(CheckTraps, TimeToMoveAndSharedCounters) {
    ExpectFindings({
        {"a step size replaced before a wait", "@main(){\n  setStepSize(64);\n  penDown();\n  setStepSize(0);\n}",
         "4: warning: W109: setStepSize(64) on line 2 is replaced here before any wait, so the turtle never moves "
         "at that step: it moves only while the script waits; put a wait(time) after setStepSize(64)\n"},
        {"a global counter shared through a call",
         "i = 0;\n@side(){\n  for(i = 0, i < 4, i = i + 1) { }\n}\n@square(){\n  side();\n}\n@main(){\n  "
         "for(i = 0, i < 5, i = i + 1) {\n    square();\n  }\n}",
         "10: warning: W110: the loop on line 9 counts with the global 'i', and square, called inside it, also "
         "counts with 'i' in a for loop, so each call moves this loop's counter; give one of the two loops a "
         "counter of its own\n"},
    });
}

// Where the run computes what is written, or the kind cannot be known.
TEST(CheckTraps, NearMissesAreQuiet) {
    // Each row expects either no text or only the run's own error. A real operand first, a global
    // stored real anywhere, a global copied from one declared later, main's parameter, a local
    // stored only inside a block or read before its first store, and a parameter bound from a name
    // with no variable are all taken as possibly real, so no truncation is claimed. Quotients that
    // stay whole, divide evenly (16 / 2, 64 / 2) or were made real first stay quiet too. The last
    // row shows that no name is suggested for a short unknown name like 'g'.
    ExpectFindings({
        {"counts that fit", "@f(arg a, arg b){ }\n@main(){\n  f(1, 2);\n  wait(1);\n  penUp();\n  "
                            "else() { }\n  print(1, 2, 3);\n}", ""},
        {"a real constant first", "len = 100;\n@main(){\n  print(0.7 * len);\n}", ""},
        {"a number first makes a dot real", "@main(){\n  print(100 * 0.7);\n}", ""},
        {"a global stored real somewhere", "len = 100;\n@main(){\n  len = 2.5;\n  print(len * 0.7);\n}", ""},
        {"a global copied from a later declaration", "a = b;\nb = 1;\n@main(){\n  print(a * 0.5);\n}", ""},
        {"main's parameter comes from the command line", "n = 1;\n@main(arg n){\n  print(n * 0.5);\n}", ""},
        {"a loop variable is real", "i = 0;\n@main(){\n  for(i = 0, i < 2, i = i + 1) { print(i * 0.5); }\n}", ""},
        {"a local stored only inside a block", "@main(){\n  if(1) { n = 3; }\n  print(n * 0.5);\n}", ""},
        {"a local read before its first store", "@main(){\n  print(n * 0.5);\n  n = 3;\n}", ""},
        {"a parameter bound from a name of no variable there reads real",
         "@f(arg a){\n  print(a * 0.5);\n  b = 1;\n}\n@main(){\n  f(b);\n}", ""},
        {"a loop counter holds whole numbers", "@main(){\n  for(i = 0, i < 4, i = i + 1) { addAngle(2 * i); }\n}", ""},
        {"a whole quotient kept whole", "@main(){\n  n = 7;\n  h = n / 2;\n  print(h);\n}", ""},
        {"an even constant quotient", "@main(){\n  addAngle(16 / 2);\n  setStepSize(64 / 2);\n}", ""},
        {"a quotient made real first", "@t(arg deg, arg n){\n  addAngle(1.0 * deg / n);\n}\n@main(){\n  t(91, 12);\n}",
         ""},
        {"a whole constant in integer mode", "n = 4;\n@main(){\n  print(n * 2.0 / 1e1);\n}", ""},
        {"a name that starts with else", "@main(){\n  elsewhere = 1;\n  print(elsewhere);\n}", ""},
        {"division by a real in real mode", "@main(){\n  print(1.0 / 0.5);\n}", ""},
        {"operators the language has", "@main(){\n  x = 1;\n  x = x + 5;\n  if(x ! 2) { }\n  if(x == 2) { }\n}", ""},
        {"text in message", "@main(){\n  message(\"quoted\" text);\n}", ""},
        {"waits between step sizes, or a branch", "@f(){ }\n@main(){\n  setStepSize(64);\n  wait(10);\n  "
         "setStepSize(0);\n  setStepSize(32);\n  f();\n  setStepSize(0);\n  if(1) { setStepSize(64); }\n}", ""},
        {"counters that are locals, or other globals",
         "j = 0;\n@side(){\n  for(i = 0, i < 4, i = i + 1) { }\n}\n@main(){\n  for(i = 0, i < 5, i = i + 1) { side(); }\n"
         "  for(j = 0, j < 5, j = j + 1) { side(); }\n  side();\n}", ""},
        {"a short unknown name suggests nothing", "@f(){ }\n@main(){\n  g();\n}",
         "3: error: 文法が間違っています「g」\n"},
    });
}

// Characters that show as nothing, or reorder a line, outside comments.
TEST(CheckTraps, InvisibleCharactersAreNamedOutsideComments) {
    // This prints each diagnostic as its line and text alone, so the expected lines carry no
    // 'warning:' prefix, unlike the ExpectFindings rows.
    const auto findings = [](std::string_view script) {
        std::string out;
        for (const CDiagnostic& d : CheckScriptText(std::string(script), ETextEncoding::Utf8))
            out += std::to_string(d.line) + ": " + d.text + "\n";
        return out;
    };
    EXPECT_EQ(findings("@main(){\n  x\u200b = 1;\n  // \u202e and \u200d in a comment\n  print(x\u200b);\n}"),
              "2: W112: the invisible character U+200B (zero width space) stands here: a name or number that holds "
              "it is another one than it looks; delete it\n"
              "4: W112: the invisible character U+200B (zero width space) stands here: a name or number that holds "
              "it is another one than it looks; delete it\n");
    // Each bidirectional control is reported on its own, so this one line gives two findings, in
    // the order the characters stand.
    EXPECT_EQ(findings("@main(){\n  message(\u2067abc\u2069);\n}"),
              "2: W112: the bidirectional control character U+2067 (right-to-left isolate) stands here: it changes "
              "the order in which the line is shown, so the code reads otherwise than it runs; delete it\n"
              "2: W112: the bidirectional control character U+2069 (pop directional isolate) stands here: it changes "
              "the order in which the line is shown, so the code reads otherwise than it runs; delete it\n");
    // A byte order mark at the start is part of the first name.
    EXPECT_EQ(findings("\xEF\xBB\xBFn = 1;\n@main(){ print(n); }"),
              "1: W112: the invisible character U+FEFF (zero width no-break space) stands here: a name or number "
              "that holds it is another one than it looks; delete it\n"
              "2: 'n' is read here but never assigned anywhere, so it always reads as 0; probably a misspelt name or "
              "a missing assignment\n");
}

// The warnings that judge what a run computes must be sure: of the scripts
// of the end-to-end suite that run cleanly, only the one that shows integer
// mode truncating on purpose gets them, on the lines whose output shows it
// (2 + 2.5 printed as 4, 1 + 2.5 as 3).
TEST(CheckTraps, CleanEndToEndScriptsGetNoJudgingWarningByMistake) {
    // Counts the cases that exit with 0, so the final check can tell an empty result apart from a
    // suite that yielded no cases.
    int clean = 0;
    // Collects "name:line " for each judging warning, so one string comparison fixes both which
    // scripts get them and on which lines.
    std::string judged;
    for (const e2e::CScriptCase& c : e2e::ScriptCases()) {
        // Only scripts that exit with 0 are judged, since for them the run shows what each line
        // computes.
        if (c.exitCode != 0) continue;
        ++clean;
        // These scripts are read as Cp932. The code list leaves out W101 to W103, W105 and W108,
        // so only the warnings that judge what the run computes are gathered. rfind(code, 0) == 0
        // tests whether the text starts with the code.
        for (const CDiagnostic& d : CheckScriptText(c.script, ETextEncoding::Cp932))
            for (const std::string_view code : {"W104", "W106", "W107", "W109", "W110", "W111", "W112"})
                if (d.text.rfind(code, 0) == 0) judged += std::string(c.name) + ":" + std::to_string(d.line) + " ";
    }
    // Both entries come from one case. Any other name in this string means a judging warning on a
    // script that runs cleanly.
    EXPECT_EQ(judged, "FirstOperandDecidesTheKind:4 FirstOperandDecidesTheKind:6 ");
    EXPECT_GE(clean, 10);  // the suite was found at all
}

// What the warnings claim is what a run does (run directly: the suite's
// runner would hold the warning against the script).
TEST(CheckTraps, TheRunDoesWhatTheWarningsSay) {
    // Runs the script with a capturing host and an empty second argument, returning the error text
    // if the run stops, or else everything it printed.
    const auto run = [](std::string_view script) {
        CScriptRun run;
        qptest::CCaptureHost host;
        run.SetHost(host);
        const std::optional<CScriptError> error = run.RunText(std::string(script), "");
        return error ? error->Text() : host.m_out;
    };
    // len * 0.7 prints 0, as W104 says: 0.7 is truncated to 0 and multiplied by 100. 0.7 * len,
    // with the real operand first, prints 70.
    EXPECT_EQ(run("len = 100;\n@main(){\n  print(len * 0.7);\n  print(0.7 * len);\n}"), "0\n70\n");
    EXPECT_EQ(run("n = 4;\n@main(){\n  x = n / 0.5;\n}"), qptest::Report("0 除算が行われました", 3));
    // f(1) leaves b without a value, and printing it gives 0, as W103 says.
    EXPECT_EQ(run("@f(arg a, arg b){\n  print(b);\n}\n@main(){\n  f(1);\n}"), "0\n");
}

}  // namespace
