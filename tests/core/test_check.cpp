// Tests of the script checker: each error a run would stop at, with the
// run's message and line, each warning once, and where the walk goes on
// after an error.
#include <gtest/gtest.h>

#include <string>

#include "check_findings.h"
#include "program_generator.h"
#include "exec/check.h"
#include "test_support.h"

namespace {

using qptest::CCheckCase;
using qptest::ExpectFindings;
using qptest::Findings;

// Every case is also run: the checker's error must be the run's report.
void ExpectRunStopsAtFirst(const std::vector<CCheckCase>& cases) {
    // Only each case's first finding is compared with a run, so every case passed here must list
    // an error before any warning; later findings are the checker's alone, since a run stops at
    // its first error.
    for (const CCheckCase& c : cases) {
        // When the findings hold no line feed, find gives npos and substr keeps the whole text.
        const std::string first = c.findings.substr(0, c.findings.find('\n'));
        // For "2: error: ) が見つかりません", colon is 1, so the message starts at 1 + 9, just past the
        // nine characters of ": error: ", and the line number is the text before it, 2.
        const size_t colon = first.find(": error: ");
        // A first finding that is a warning has no ": error: "; the ASSERT then leaves this
        // helper, and the cases after it are not run at all.
        ASSERT_NE(colon, std::string::npos) << c.name;
        // Report builds the run's error text from the message and line, the same way the expected
        // errors of the cache tests are built.
        const std::string report = qptest::Report(first.substr(colon + 9), std::stoi(first.substr(0, colon)));
        // Only the run's error is compared; whatever the script printed before stopping is not.
        EXPECT_EQ(qptest::RunScript(c.script).error, report) << c.name;
    }
}

// Each entry pairs a script with the checker's full findings, one per line as "line: severity:
// text"; every entry's first line is an error, as ExpectRunStopsAtFirst needs to build the run's
// report.
const std::vector<CCheckCase> kErrors = {
    // The function table and the declarations, as a run's load meets them.
    {"header without )", "@main(){}\n@f(arg a {", "2: error: ) が見つかりません\n"},
    {"body braces", "@main(){\n}\n@f(){ {\n", "3: error: 関数の { } の数が間違っています\n"},
    {"parameter type", "@main(){}\n@f(int a){}", "2: error: 引数の型が間違っています「int」\n"},
    {"top-level text without =", "@main(){}\nstray", "2: error: 文法が間違っています\n"},
    {"declaration without ;", "@main(){}\nx = 1", "2: error: セミコロン ; がありません\n"},
    {"declaration dividing by zero", "a = 1 / 0;\n@main(){}", "1: error: 0 除算が行われました\n"},
    {"no main", "@f(){}", "1: error: 文法が間違っています「main」\n"},
    // Statements, at the line a run reports.
    {"neither = nor (", "@main(){\n  x + 1;\n}", "2: error: 構文が間違っています\n"},
    {"no )", "@main(){\n  print(1;\n}", "2: error: 括弧 ) がありません\n"},
    {"assignment without ;", "@main(){\n  x = 1\n}", "2: error: セミコロン ; がありません\n"},
    {"undefined function", "@main(){\n  Print(1);\n}",
     "2: error: 文法が間違っています「Print」\n2: warning: W111: no built-in or function is named 'Print'; did you "
     "mean print? Names must match in every letter and its case: write print\n"},
    {"!= in a condition", "@main(){\n  if(1 != 2) {}\n}",
     "2: error: 一項演算子は未対応です\n2: warning: W107: there is no '!=': inequality is written '!', and '!=' "
     "stops the run; write 1 ! 2\n"},
    {"unclosed parenthesis", "@main(){\n  x = (1 + 2;\n}", "2: error: 計算式が間違っています\n"},
    {"for with two arguments", "@main(){\n  for(i = 0, i < 3) {}\n}", "2: error: for 文の引数の指定が間違っています\n"},
    {"for start without =", "@main(){\n  for(i, i < 3, i = i + 1) {}\n}",
     "2: error: for 文の第 1 引数にはイコールが必要です\n"},
    {"for step without =", "@main(){\n  for(i = 0, i < 3, i + 1) {}\n}",
     "2: error: for 文の第 3 引数にはイコールが必要です\n"},
    {"for without block", "@main(){\n  for(i = 0, i < 3, i = i + 1)\n}", "2: error: 文法が間違っています\n"},
    {"for step reported past its }", "@main(){\n  for(i = 0, i < 3, i = *) {\n    print(i);\n  }\n}",
     "4: error: 一項演算子は未対応です\n"},
    {"while without argument", "@main(){\n  while() {}\n}", "2: error: while の引数が必要です\n"},
    {"while without block", "@main(){\n  while(1)\n}", "2: error: 文法が間違っています\n"},
    {"if without argument", "@main(){\n  if() {}\n}", "2: error: IF のパラメーター構文が間違っています\n"},
    {"if without block", "@main(){\n  if(0) print(1);\n}", "2: error: {} のペアが見つかりません「\n"},
    {"break outside a loop", "@main(){\n  while(0) { }\n  break();\n}", "3: error: 終了できるループがありません\n"},
    {"joyGetKeyCode with one argument", "@main(){\n  joyGetKeyCode(b);\n}", "2: error: joyGetPos の引数が必要です\n"},
    // Arguments are worked out in the called function: its "{" is the line.
    {"bad argument of a call", "@f(arg a) {\n}\n@main(){\n  f(*);\n}", "1: error: 一項演算子は未対応です\n"},
};

// The same cases are checked twice, against the checker's text and then against a real run, so the
// checker's message and line cannot drift from what a run reports.
TEST(Check, ErrorsAreTheRunsMessageAndLine) {
    ExpectFindings(kErrors);
    ExpectRunStopsAtFirst(kErrors);
}

// A run never reaches the faulty statement in these scripts, so it would end without that error;
// they are not given to ExpectRunStopsAtFirst, yet the checker must still report them.
TEST(Check, BranchesARunNeverTakesAreChecked) {
    ExpectFindings({
        {"dead branch", "@main(){\n  if(0) {\n    nothing(1);\n  }\n}", "3: error: 文法が間違っています「nothing」\n"},
        {"loop never entered", "@main(){\n  while(0) {\n    x = *;\n  }\n}", "3: error: 一項演算子は未対応です\n"},
        {"function never called", "@main(){}\n@f(){\n  x = 1\n}", "3: error: セミコロン ; がありません\n"},
    });
}

// After an error the walk goes on: independent mistakes are all found, and
// one mistake gives one error.
TEST(Check, WalkGoesOnAfterAnError) {
    ExpectFindings({
        {"every statement of a function",
         "@main(){\n  for(i) {\n    break();\n  }\n  if() {}\n  print(*);\n}",
         "2: error: for 文の引数の指定が間違っています\n5: error: IF のパラメーター構文が間違っています\n"
         "6: error: 一項演算子は未対応です\n"},
        {"every function", "@main(){\n  print(*);\n}\n@f(){\n  g();\n}",
         "2: error: 一項演算子は未対応です\n5: error: 文法が間違っています「g」\n"},
        {"past a missing ) on the next line", "@main(){\n  print(1;\n  x = *;\n}",
         "2: error: 括弧 ) がありません\n3: error: 一項演算子は未対応です\n"},
        {"declarations after a failing one", "a = 1 / 0;\nb = +;\n@main(){}",
         "1: error: 0 除算が行われました\n2: error: 一項演算子は未対応です\n"},
        {"bodies after a declaration error", "@main(){\n  f();\n}\nx = 1", "2: error: 文法が間違っています「f」\n4: error: セミコロン ; がありません\n"},
    });
}

// The expected text is the whole output, so a warning given twice or an extra finding fails the
// case; none of these scripts expects an error.
TEST(Check, WarningsSayWhatTheCodeDoes) {
    ExpectFindings({
        {"missing ; before a statement", "@main(){\n  x = 5\n  print(x);\n}",
         "2: warning: no ';' ends this assignment to x, so its expression runs on into 'print(x)' on the next "
         "line, which never runs as a statement; a ';' is probably missing at the end of this line\n"},
        {"missing ; after a global", "size = 64\n@main(){\n  print(size);\n}",
         "1: warning: no ';' ends this declaration of size, so its expression runs on into '@main(){' on the "
         "next line, which never runs as a statement; a ';' is probably missing at the end of this line\n"},
        {"operator before -", "@main(){\n  x = 2 * -3;\n}",
         "2: warning: '*' followed by '-': there is no unary minus, so this '-' works on the value before it "
         "(2 * -3 gives -3, not -6); write a negative operand as (0 - 3)\n"},
        {"text in print", "@main(){\n  print(\"n = \", 1);\n}",
         "2: warning: W108: print writes numbers only, with nothing between them: the text \"n = \" is read as "
         "the name of a variable and printed as 0; write text with message\n"},
        {"caller's local as argument", "@f(arg a){\n  print(a);\n}\n@main(){\n  x = 1;\n  f(x);\n}",
         "6: warning: W113: the arguments of f(...) are worked out inside f, where 'x', a local variable of this "
         "function, cannot be seen, so it reads as 0 there; pass the value in a global variable\n"},
        {"never assigned", "@main(){\n  print(cuont);\n}",
         "2: warning: 'cuont' is read here but never assigned anywhere, so it always reads as 0; probably a "
         "misspelt name or a missing assignment\n"},
        {"else after a nested if", "@main(){\n  if(1) {\n    if(0) { }\n  } else() {\n    print(2);\n  }\n}",
         "4: warning: this else looks at the flag of the last if or else that ran; after the block of line 2 "
         "has run, that is the one on line 3 inside it, so this else also runs when line 3's test fails; test "
         "line 2's condition again with an if, or move the inner if into a function of its own\n"},
        {"comma in message", "@main(){\n  message(Hello, world);\n}",
         "2: warning: message writes its arguments one after the other, without the commas and the blanks "
         "around them: this writes 'Helloworld'; a comma cannot be written, leave it out of the text\n"},
        {"step size out of range", "@main(){\n  setStepSize(100);\n}",
         "2: warning: setStepSize(100): the step per tick is held between -64 and 64 (64 is one pixel), so this "
         "acts as 64\n"},
        {"angle out of range", "@main(){\n  addAngle(0 - 90);\n}",
         "2: warning: addAngle(0 - 90): the turn per tick is held between -8 and 8 degrees, so this acts as -8; "
         "addAngle sets how far the turtle turns on every tick, it does not turn it once by that angle\n"},
    });
}

// What the language allows on purpose gives no warning.
TEST(Check, SoundScriptsAreQuiet) {
    // An empty expected text means no finding at all. -64 and 8 are the ends of the ranges the
    // step-size and angle warnings use, so they must stay quiet.
    ExpectFindings({
        {"leading minus, parentheses, ==", "@main(){\n  x = -5;\n  y = (-5) * 2;\n  if(x == y) { }\n}", ""},
        {"if and else in turn", "@main(){\n  if(1) { print(1); } else() { print(2); }\n  if(0) { } else() { }\n}", ""},
        {"a name stored later in a loop", "@main(){\n  for(i = 0, i < 3, i = i + 1) {\n    if(i > 0) { print(last); }\n    last = i;\n  }\n}", ""},
        {"break inside a loop's if", "@main(){\n  while(1) {\n    if(1) { break(); }\n  }\n}", ""},
        {"arguments from globals and earlier parameters",
         "g = 1;\n@f(arg a, arg b){ print(a + b); }\n@main(){\n  a = 2;\n  f(g, a + 1);\n  plim();\n  print(L);\n}", ""},
        {"constant inside the range", "@main(){\n  setStepSize(0 - 64);\n  addAngle(8);\n}", ""},
        {"a global's ; on the next line", "x = 1\n  + 2;\n@main(){ print(x); }", ""},
    });
}

// The line stays the called function's "{", as a run reports it; English
// also names the call that passed the argument.
TEST(Check, ArgumentErrorNamesTheCallInEnglish) {
    const char* script = "@f(arg a) {\n}\n@main(){\n  f(*);\n}";
    // Called directly with English, the checker returns the diagnostic list, and the English text
    // adds the line of the call that passed the argument.
    EXPECT_EQ(CheckScriptText(script, ETextEncoding::Cp932, ELanguage::English),
              (std::vector<CDiagnostic>{
                  {1, ESeverity::Error, "unary operators are not supported (in the arguments of the call on line 4)"}}));
    // The default Japanese text is the run's own message and carries no call line, so it stays
    // equal to the run's report.
    EXPECT_EQ(Findings(script), "1: error: 一項演算子は未対応です\n");
}

// Random scripts, full of broken statements that swallow line feeds: every
// finding stays one line, as an editor or a terminal shows it.
TEST(Check, FindingsOnGeneratedScriptsAreOneLineEach) {
    // Seeds 1 to 300 each give a script; the seed goes into the failure message so that a failing
    // script can be named.
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        const std::string script = qptest::CProgramGenerator(seed).Script();
        // The ASSERT stops at the first finding holding a line feed, naming its seed and its full
        // text.
        for (const CDiagnostic& d : CheckScriptText(script, ETextEncoding::Cp932))
            ASSERT_EQ(d.text.find('\n'), std::string::npos) << "seed " << seed << ": " << d.text;
    }
}

TEST(Check, UnreadableFileIsOneErrorWithoutLine) {
    // The file is never read, so there are no lines to check, and the result must be exactly one
    // error.
    const std::vector<CDiagnostic> found = CheckScriptFile("/nonexistent/quillpath/none.txt");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (CDiagnostic{0, ESeverity::Error, "ソースファイルが読み込めません"}));
}

}  // namespace
