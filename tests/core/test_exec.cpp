// Tests that run whole scripts in-process: statements, calls and parameter
// binding, if/else, loops, the built-in commands and every script error with
// its message and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exec/statements.h"
#include "test_support.h"

namespace {

using qptest::Report;
using qptest::RunScript;

struct OutputCase {
    const char* name;
    std::string_view script;
    std::string out;
    std::string_view args = "";
};

// Each case runs through RunScript with its own argument string, and both checks are EXPECT rather
// than ASSERT, so every row of a table runs even after one fails. The case name is attached to
// each failure to show which row it was.
void ExpectOutputs(const std::vector<OutputCase>& cases) {
    for (const OutputCase& c : cases) {
        const qptest::CRunResult r = RunScript(c.script, c.args);
        EXPECT_EQ(r.error, "") << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
    }
}

// An empty fixture: it only groups the whole-script tests under one suite name.
class Scripts : public testing::Test {};

// `piece` written `times` times over, for long generated scripts.
std::string Repeat(std::string_view piece, int times) {
    // A count of zero or less gives an empty string. The longest use is 5000 copies of ", 0",
    // which add extra arguments to one call.
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

std::string Headers(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "@f" + std::to_string(i) + "()\n";
    return s;
}

// print writes its values with no separator. In the missing-semicolon case, "10" is x as 1
// followed by y as 0, because the assignment to y never ran. In the first case, 3/2 gives 1 for an
// integer, 3.0/2 gives 1.5 for a real, and an absent y copied into x makes (x + 1) / 2 come out as
// 0.5.
TEST_F(Scripts, StatementsAndAssignments) {
    ExpectOutputs({
        {"integer, real and absent kinds", "@main(){ x = 3; print(x / 2); x = 3.0; print(x / 2); x = y; x = x + 1; print(x / 2); }",
         "1\n1.5\n0.5\n"},
        {"missing semicolon takes the next line into the expression", "@main(){\nx = 1\ny = 2;\nprint(x, y);\n}", "10\n"},
        {"two statements without a semicolon between", "@main(){ print(1) print(2) }", "1\n2\n"},
        {"a block no statement owns runs in line", "@main(){ { x = 1; } print(x); }", "1\n"},
        {"a semicolon inside quotes does not end the assignment", "@main(){ s = \"a;b\" + 2; print(s); }", "2\n"},
        {"a target with a blank inside", "@main(){ my var = 5; print(my var); }", "5\n"},
        {"the first = decides: no call is made", "@f(arg a){ print(99); }\n@main(){ x = f(2); print(x); }", "0\n"},
        {"== inside a keyword statement", "@main(){ if(1 == 1) { print(1); } }", "1\n"},
        {"a command without parentheses is no statement", "@main(){ penUp; x = 1; print(x); }", "0\n"},
        {"the argument string of main", "@main(arg a, arg b){ print(a + b); }", "30\n", "10,20,"},
        {"main's real argument", "@main(arg a, arg b){ print(a + b); }", "3.5\n", "1.5,2,"},
        {"statements end at the body's closing brace", "@main(){ print(1); }\n@g(){ print(2); }", "1\n"},
    });
}

// A trace of the by-position case: in f(1, 2, , 4, 5), a gets 1, the 2 goes to the var v and is
// dropped, b gets the empty piece and so 0, c gets 4, and 5 has no parameter. That gives print(a,
// b, c) = "104", then (0+1)/2 = 0 and (4+1)/2 = 2 give "02". The thousands-of-arguments case
// likewise binds only the first two pieces and prints "12".
TEST_F(Scripts, CallsAndParameterBinding) {
    ExpectOutputs({
        {"earlier parameters are visible to later arguments",
         "@f(arg a, arg b){ print(a); print(b); }\n@main(){ f(5, a + 1); }", "5\n6\n"},
        {"a caller's local reads as an absent real in the callee",
         "@f(arg a, arg b){ print((a + 1) / 2); }\n@main(){ x = 3; f(x, 1); }", "0.5\n"},
        {"a parameter named twice is bound twice, the second piece seeing the first",
         "@f(arg a, arg a){ print(a); }\n@main(){ f(1, 2); f(3, a + 1); f(5, a); f(6); }", "2\n4\n5\n0\n"},
        {"an argument that is a bare name binds its variable's kind and value",
         "g = 1.5;\nh = 2;\n@f(arg a){ print((a + 1) / 2); }\n@main(){ f(g); f(h); f(a); }", "1.25\n1\n0.5\n"},
        {"a missing argument binds the integer 0", "@f(arg a){ print((a + 1) / 2); }\n@main(){ f(); }", "0\n"},
        {"kinds of bound arguments", "@f(arg a){ print((a + 1) / 2); }\n@main(){ f(1.5); f(2); f(2, 3, 4); }",
         "1.25\n1\n1\n"},
        {"a var parameter is never bound", "@f(var v){ print(v); v = 5; }\n@main(){ f(3); print(v); }", "0\n0\n"},
        {"a var parameter reads the global of its name", "v = 7;\n@f(var v){ print(v); }\n@main(){ f(3); }", "7\n"},
        {"a parameter named like a global writes the global", "g = 1;\n@f(arg g){ }\n@main(){ f(5); print(g); }",
         "5\n"},
        {"locals of caller and callee are separate",
         "@f(){ print(x); y = 2; }\n@main(){ x = 1; f(); print(y); }", "0\n0\n"},
        {"arguments are evaluated in the callee's scope",
         "@r(arg n){ print(n); if(n > 0){ r(n - 1); } }\n@main(){ r(2); }", "2\n-1\n"},
        {"a recursive call sees none of its caller's locals",
         "d = 2;\n@r(arg n){ print(k); k = n; if(n > 0){ d = n - 1; r(d); } }\n@main(){ r(d); }", "0\n0\n0\n"},
        {"results come back through retValue",
         "m = 0;\n@fact(arg n){ if(n <= 1){ retValue = 1; } else() { m = n - 1; fact(m); retValue = retValue * n; } }\n"
         "@main(){ fact(5); print(retValue); }",
         "120\n"},
        {"a name defined twice: last body and count, first names and kinds",
         "@f(arg a){ print(1); }\n@f(arg b, arg c){ print(a); print(b); print(c); }\n@main(){ f(5, 6); }",
         "5\n0\n0\n"},
        {"pieces go to parameters by position, empty ones and a var's included",
         "@f(arg a, var v, arg b, arg c){ print(a, b, c); print((b + 1) / 2, (c + 1) / 2); }\n"
         "@main(){ f(1, 2, , 4, 5); f(1,); f(1, 2, 3,); f(7,  ,  ); }",
         "104\n02\n100\n00\n130\n20\n700\n00\n"},
        {"thousands of arguments", "@f(arg a, arg b){ print(a, b); }\n@main(){ f(1, 2" + Repeat(", 0", 5000) + "); }",
         "12\n"},
        {"a call leaves the caller's branch flag alone",
         "@f(){ if(0){ } }\n@main(){ if(1){ f(); } else() { print(2); } print(3); }", "3\n"},
    });
}

// As the expected outputs show, if and each else share a single flag. After a taken if(1), a
// passing else(1) leaves the flag so that the final else() runs too, giving "1\n3\n". An else()
// with no if before it runs its block.
TEST_F(Scripts, IfAndElseShareOneBranchFlag) {
    ExpectOutputs({
        {"if true", "@main(){ if(1) { print(1); } else() { print(2); } }", "1\n"},
        {"if false", "@main(){ if(0) { print(1); } else() { print(2); } }", "2\n"},
        {"else-if taken", "@main(){ if(0) { print(1); } else(1) { print(2); } else() { print(3); } }", "2\n"},
        {"falls to the last else", "@main(){ if(0) { print(1); } else(0) { print(2); } else() { print(3); } }", "3\n"},
        {"one flag: a passing else-if after a taken if flips it",
         "@main(){ if(1) { print(1); } else(1) { print(2); } else() { print(3); } }", "1\n3\n"},
        {"the inner if decides the outer else",
         "@main(){ if(1) { if(0) { print(1); } } else() { print(2); } }", "2\n"},
        {"an else with no if before it runs", "@main(){ else() { print(2); } }", "2\n"},
        {"a skipped branch without braces jumps over the next block",
         "@main(){ if(0) x = 1; print(x); { print(5); } print(6); }", "6\n"},
        {"a skipped branch stops at the next else",
         "@main(){ if(0) x = 1; else() { print(2); } print(x); }", "2\n0\n"},
        {"the letters else inside a name stop the skip",
         "@main(){ if(0) elsewhere = 5; { print(1); } print(elsewhere); }", "1\n5\n"},
        {"else inside quotes does not stop the skip",
         "@main(){ if(0) m = \"else\"; { print(1); } print(2); }", "2\n"},
        {"if uses the exact test", "@main(){ if(0.5) { print(1); } while(0.5) { print(2); break(); } }", "1\n"},
        {"a skipped block with nested braces and quotes",
         "@main(){ if(0) { if(1) { print(\"}\"); } } print(3); }", "3\n"},
    });
}

// Two different tests end a pass. In the truncating case, x = 1.5 enters the loop, the body makes
// x 0.5 and prints it, and the end-of-pass test reads 0.5 as 0, so the loop stops after one line.
// The for loop's variable is real, which is why i / 2 prints 1.5 after i reaches 3.
TEST_F(Scripts, ForWhileAndBreak) {
    ExpectOutputs({
        {"counting for loop; the variable is real",
         "@main(){ for(i = 0, i < 3, i = i + 1) { print(i); } print(i); print(i / 2); }", "0\n1\n2\n3\n1.5\n"},
        {"a condition failing at once leaves the variable set",
         "@main(){ for(i = 5, i < 3, i = i + 1) { print(1); } print(i); }", "5\n"},
        {"a condition made false in the block ends the loop before the step",
         "@main(){ go = 1; for(i = 0, go, i = i + 1) { go = 0; print(7); } print(i); }", "7\n0\n"},
        {"after the step the condition gets the exact test",
         "@main(){ for(i = 0, 1.5 - i, i = i + 1) { print(i); } }", "0\n1\n"},
        {"the end-of-pass test truncates",
         "@main(){ x = 1.5; while(x) { x = x - 1; print(x); } }", "0.5\n"},
        {"break leaves an endless loop", "@main(){ i = 0; while(1) { i = i + 1; break(); print(9); } print(i); }",
         "1\n"},
        {"break inside an if inside a loop",
         "@main(){ i = 0; while(1) { i = i + 1; if(i == 3) { break(); } } print(i); }", "3\n"},
        {"break skips the step of a for loop",
         "@main(){ for(i = 0, 1, i = i + 1) { break(); } print(i); }", "0\n"},
        {"nested loops end one brace at a time",
         "@main(){ for(i = 0, i < 2, i = i + 1) { for(j = 0, j < 2, j = j + 1) { print(i * 10 + j); }} print(9); }",
         "0\n1\n10\n11\n9\n"},
        {"a statement right after the loop's brace runs once",
         "@main(){ i = 0; while(i < 3) { i = i + 1; }print(i); }", "3\n"},
        {"a loop ending right before the function's brace",
         "@main(){ i = 0; while(i < 2) { i = i + 1; print(i); }}", "1\n2\n"},
        {"while without braces repeats the next block",
         "@main(){ c = 2; x = 0; while(c) x = x + 1; { c = c - 1; print(x); } print(9); }", "1\n1\n9\n"},
        {"while without braces, failing at once, skips to the block's end",
         "@main(){ c = 0; x = 0; while(c) x = x + 1; { print(5); } print(x); }", "0\n"},
        {"a loop inside a called function does not see the caller's loop",
         "@f(){ for(k = 0, k < 2, k = k + 1) { print(k); } }\n@main(){ for(i = 0, i < 2, i = i + 1) { f(); } }",
         "0\n1\n0\n1\n"},
        {"a skip that carries the position past the loop's brace ends the pass",
         "@main(){ i = 0; while(i < 3) { i = i + 1; if(0) x = 1; } print(i); else() { print(5); } }", "3\n5\n"},
        {"a global loop variable", "i = 0;\n@main(){ for(i = 0, i < 2, i = i + 1) { } print(i); }", "2\n"},
    });
}

// Scripts whose size once made the interpreter search the same text over and
// over: many statements, deeply nested loops, many headers sharing one body.
TEST_F(Scripts, LongScriptsAndDeepNesting) {
    const std::string assignments = Repeat("x = x + 1;\n", 500);
    // 300 while(1) loops nested in one another with a single assignment in the middle. Each
    // closing brace is preceded by break(), so each level runs once.
    const std::string loops = Repeat("while(1){", 300) + "x=1;" + Repeat("break()}", 300);
    std::string counting;
    // The letters 'a' to 'h' give eight nested for loops of two passes each. The innermost
    // statement therefore runs 2^8 = 256 times, the count the table expects.
    for (char v = 'a'; v < 'i'; ++v) counting += std::string("for(") + v + " = 0, " + v + " < 2, " + v + " = " + v + " + 1){";
    counting += "n = n + 1;" + Repeat("}", 8);
    ExpectOutputs({
        {"many assignments", "@main(){\n" + assignments + "print(x);\n}", "500\n"},
        {"an = after the body still makes an assignment", "@main(){\n" + assignments + "x }\ny = 1;", ""},
        {"deeply nested loops", "@main(){" + loops + "print(x);}", "1\n"},
        {"nested loops that repeat", "n = 0;\n@main(){" + counting + "print(n);}", "256\n"},
        {"headers sharing one body", Headers(300) + "{ print(7); }\n@main(){ f0(); f299(); print(1); }",
         "7\n7\n1\n"},
        // The loop's block is looked for from the statement, which a scan from
        // the start of the text would take to be inside a string literal.
        {"a loop between two quotes",
         "@main(){ i = 0; y\"= 2; while(i < 2) { i = i + 1; } z\"= 3; print(i); }", "2\n"},
    });
    const struct {
        std::string script;
        std::string report;
    } errors[] = {
        {"@main(){\n" + assignments + "oops }", Report("構文が間違っています", 502)},
        {"@main(){\n" + assignments + "x = 1 / 0;\n}", Report("0 除算が行われました", 502)},
        {"@main(){" + loops + "\nprint(1 / 0);}", Report("0 除算が行われました", 2)},
        {"@main(){" + Repeat("while(1){\n", 50) + "while(1) x = 1;" + Repeat("}", 50) + "}",
         Report("文法が間違っています", 51)},
        // A { carried along by the byte before it opens no block.
        {"@main(){ i = 0; while(i < 2) \x82{ i = i + 1; } }", Report("文法が間違っています", 1)},
        {Headers(300) + "{ }\n@main(){ f300(); }", Report("文法が間違っています「f300」", 302)},
    };
    // A run that reaches an error leaves that error text in error, whatever output came before it.
    for (const auto& c : errors) EXPECT_EQ(RunScript(c.script).error, c.report) << c.script.substr(0, 40);
}

// FormatPrintNumber gives six significant digits and writes exponents with at least three digits.
// For example, 1234567 becomes "1.23457e+006" and 999999.5 rounds up to "1e+006". A string literal
// argument prints as 0.
TEST_F(Scripts, PrintFormatsNumbersLikeTheCRuntime) {
    ExpectOutputs({
        {"no arguments", "@main(){ print(); }", "\n"},
        {"values are written without separator", "@main(){ print(1, 2); }", "12\n"},
        {"number forms",
         "@main(){ print(7 / 2); print(7.0 / 2); print(1 / 3.0); print(1234567); print(0.00001); print(100000); "
         "print(1000000); print(0.0001); print(-2.5); print(0 - 1234567.0); print(1.0e100); print(\"abc\"); }",
         "3\n3.5\n0.333333\n1.23457e+006\n1e-005\n100000\n1e+006\n0.0001\n-2.5\n-1.23457e+006\n1e+100\n0\n"},
    });
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {3.0, "3"},           {3.5, "3.5"},          {1.0 / 3.0, "0.333333"}, {1234567.0, "1.23457e+006"},
        {0.00001, "1e-005"},  {1e100, "1e+100"},     {1e-300, "1e-300"},      {-0.0, "-0"},
        {123456.0, "123456"}, {999999.5, "1e+006"},  {0.000123456, "0.000123456"},
        // Exact ties round away from zero; values merely near a tie do not.
        {123456.5, "123457"}, {-123456.5, "-123457"}, {1234565.0, "1.23457e+006"},
        {0.1234565, "0.123456"}, {2.5, "2.5"},        {1234575.0, "1.23458e+006"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatPrintNumber(c.value), c.text) << c.value;
}

// The texts are split at commas, trimmed and written joined with no separator. A comma splits even
// inside quotes, so "a,b" in quotes comes out as "ab" with the quote marks kept.
TEST_F(Scripts, MessageWritesTheRawArgumentTexts) {
    ExpectOutputs({
        {"plain words", "@main(){ message(Hello world); }", "Hello world\n"},
        {"quotes are kept", "@main(){ message(\"quoted\"); }", "\"quoted\"\n"},
        {"arguments are not evaluated", "@main(){ a = 1; message(a, b); }", "ab\n"},
        {"a comma inside quotes splits", "@main(){ message(\"a,b\"); }", "\"ab\"\n"},
        {"trimmed at both ends", "@main(){ message(   x  y   ); }", "x  y\n"},
        {"no arguments", "@main(){ message(); }", "\n"},
        {"code-page text goes out as UTF-8", "@main(){ message(\x82\xA0\x82\xA2\xB1); }", "あいｱ\n"},
        {"nested parentheses", "@main(){ message(f(x)); }", "f(x)\n"},
    });
}

TEST_F(Scripts, WaitPassesTruncatedMilliseconds) {
    // Five calls give four recorded waits: wait() records none, 1.9 truncates to 1, and of the two
    // arguments to wait(25, 99) only the first counts.
    const qptest::CRunResult r = RunScript("@main(){ wait(); wait(1.9); wait(0); wait(25, 99); wait(0 - 5); }");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.waits, (std::vector<int32_t>{1, 0, 25, -5}));

    // Beyond the 32-bit range a wait is the longest there is; far below it,
    // or NaN, it is the integer conversion's value, which means no wait.
    const qptest::CRunResult huge = RunScript(
        "@main(){ wait(2147483647.9); wait(2147483648); wait(1e300); wait(1e308 * 10.0);\n"
        "wait(0 - 2147483648.5); wait(0 - 1e300); wait(1e308 * 10.0 - 1e308 * 10.0); }");
    // A division by zero that would normally fail is avoided here: 1e308 * 10.0 overflows to
    // infinity, and infinity minus infinity gives NaN. That NaN is the last wait, recorded as
    // INT32_MIN.
    EXPECT_EQ(huge.error, "");
    EXPECT_EQ(huge.waits, (std::vector<int32_t>{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN,
                                                 INT32_MIN}));
}

TEST_F(Scripts, TurtleCommandsSetTheThreeGlobals) {
    // Each addAngle(3) sets the angle to 3 rather than adding to it, so the second call still
    // leaves 3.
    qptest::CRunResult r = RunScript("@main(){ penDown(); setStepSize(2); addAngle(3); addAngle(3); }");
    ASSERT_EQ(r.error, "");
    const CVarTable* globals = &r.run->Globals();
    EXPECT_EQ(globals->KindOf("sys_pendown_flg"), kKindInt);
    EXPECT_EQ(globals->GetInt("sys_pendown_flg"), 1);
    EXPECT_EQ(globals->KindOf("sys_step_size"), kKindReal);
    EXPECT_EQ(globals->GetReal("sys_step_size"), 2.0);
    EXPECT_EQ(globals->GetReal("sys_angle"), 3.0);  // set, not added
    // The snapshot reads all three globals as doubles, whatever kind each variable holds.
    CTurtleSnapshot::Values v = r.run->Turtle().Read();
    EXPECT_EQ(v.penDown, 1.0);
    EXPECT_EQ(v.stepSize, 2.0);
    EXPECT_EQ(v.angle, 3.0);

    // penUp(5) clears the flag whatever its argument. setStepSize() and addAngle() with no
    // arguments leave the values set earlier.
    r = RunScript("@main(){ setStepSize(1.5); addAngle(2); penDown(); penUp(5); setStepSize(); addAngle(); }");
    ASSERT_EQ(r.error, "");
    globals = &r.run->Globals();
    EXPECT_EQ(globals->GetInt("sys_pendown_flg"), 0);
    EXPECT_EQ(globals->GetReal("sys_step_size"), 1.5);
    EXPECT_EQ(globals->GetReal("sys_angle"), 2.0);

    // Assigning the names directly reaches the globals too.
    r = RunScript("@main(){ sys_step_size = 4; }");
    ASSERT_EQ(r.error, "");
    // The direct assignment stores an integer, yet the snapshot still reads it as the step size
    // 4.0.
    EXPECT_EQ(r.run->Globals().KindOf("sys_step_size"), kKindInt);
    EXPECT_EQ(r.run->Turtle().Read().stepSize, 4.0);
    // Every run starts with the pen up and the turtle still.
    ASSERT_EQ(RunScript("sys_pendown_flg = 1;\n@main(){ print(sys_pendown_flg, sys_step_size); }").out, "00\n");
}

TEST_F(Scripts, PlimHalvesLRAndCIntoGlobals) {
    // The halves truncate toward zero: 7 gives 3, -3 gives -1, and 2.5 gives 1, all stored as
    // integers.
    qptest::CRunResult r = RunScript("@main(){ L = 7; R = -3; C = 2.5; plim(); print(L); print(R); print(C); }");
    ASSERT_EQ(r.out, "3\n-1\n1\n");
    for (const char* name : {"L", "R", "C"}) EXPECT_EQ(r.run->Globals().KindOf(name), kKindInt) << name;

    // Without L, R and C set beforehand, plim leaves all three as integer 0, and its arguments
    // change nothing.
    r = RunScript("@main(){ plim(1, 2); }");
    ASSERT_EQ(r.error, "");
    for (const char* name : {"L", "R", "C"}) {
        EXPECT_EQ(r.run->Globals().KindOf(name), kKindInt) << name;
        EXPECT_EQ(r.run->Globals().GetInt(name), 0) << name;
    }

    // A local L of main becomes unreachable once plim has made L global.
    r = RunScript("@main(){ L = 10; plim(); print(L); L = 20; print(L); }");
    ASSERT_EQ(r.out, "5\n20\n");
    EXPECT_EQ(r.run->MainFrame()->m_locals.GetInt("L"), 10);
    EXPECT_EQ(r.run->Globals().GetInt("L"), 20);
}

TEST_F(Scripts, ErrorsReportTheirMessageAndLine) {
    const struct {
        std::string_view script;
        std::string report;
    } cases[] = {
        {"", Report("文法が間違っています「main」", 1)},
        {"\n\n@f(){}", Report("文法が間違っています「main」", 1)},
        {"@main(){\n\nfoo(1);\n}", Report("文法が間違っています「foo」", 3)},
        {"@main(){ Print(1); }", Report("文法が間違っています「Print」", 1)},
        {"@main(){ else { print(2); } }", Report("文法が間違っています「else { print」", 1)},
        {"@main(){ foo;\nbar(1); }", Report("文法が間違っています「foo;\nbar」", 2)},
        {"@main(){\n  oops }", Report("構文が間違っています", 2)},
        {"@main(){\nprint(1; }", Report("括弧 ) がありません", 2)},
        {"@main(){\nx = 1 }", Report("セミコロン ; がありません", 2)},
        {"@main(){\nx = 1 / 0;\n}", Report("0 除算が行われました", 2)},
        {"@main(){\nprint(1,\n2 / 0);\n}", Report("0 除算が行われました", 3)},
        {"@main(){ if() { } }", Report("IF のパラメーター構文が間違っています", 1)},
        {"@main(){\nif(0) x = 1; }", Report("{} のペアが見つかりません「", 2)},
        {"@main(){ if(0) x = 1; }\n{", Report("{} のペアが見つかりません「", 1)},
        // The block found after a skipped if must start before the next "}".
        {"@main(){ while(1) {\n if(0) x = 1; } { } }", Report("{} のペアが見つかりません「", 2)},
        {"@main(){\nfor(i = 0, i < 3) { } }", Report("for 文の引数の指定が間違っています", 2)},
        {"@main(){ for(i, i < 3, i = i + 1) { } }", Report("for 文の第 1 引数にはイコールが必要です", 1)},
        {"@main(){ for(i = 0, i < 3, i + 1) { } }", Report("for 文の第 3 引数にはイコールが必要です", 1)},
        {"@main(){ for(i = 0, i < 3, i = i + 1) print(i); }", Report("文法が間違っています", 1)},
        {"@main(){\nwhile() { } }", Report("while の引数が必要です", 2)},
        {"@main(){ while(1) x = 1; }", Report("文法が間違っています", 1)},
        {"@main(){\nbreak(); }", Report("終了できるループがありません", 2)},
        {"@f(){\n break();\n}\n@main(){ while(1) { f(); } }", Report("終了できるループがありません", 2)},
        // The end-of-pass test reports just past the loop's "}".
        {"@main(){ i = 0; while(1 / (1 - i)) {\n i = 1;\n}\n}", Report("0 除算が行われました", 3)},
        // Arguments are evaluated on the callee's frame, at its opening brace.
        {"@f(arg a)\n\n{ }\n@main(){ f(1 / 0); }", Report("0 除算が行われました", 3)},
        {"@f(){\n\n x = 1 / 0;\n}\n@main(){ f(); }", Report("0 除算が行われました", 3)},
        // Errors of the earlier stages, through the run driver.
        {"a = 1;\nb = 2 / 0;\n@main(){}", Report("0 除算が行われました", 2)},
        {"@main(arg){}", Report("引数の型が間違っています「arg」", 1)},
        {"@main(){}\n\n@f({}", Report(") が見つかりません", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(RunScript(c.script).error, c.report) << c.script;
}

TEST_F(Scripts, OutputBeforeAnErrorIsKept) {
    // The print and message output written before the division by zero stays in out.
    const qptest::CRunResult r = RunScript("@main(){ print(1); message(x); y = 1 / 0; print(2); }");
    EXPECT_EQ(r.out, "1\nx\n");
    EXPECT_EQ(r.error, Report("0 除算が行われました", 1));
}

TEST_F(Scripts, ThirdForArgumentErrorComesAfterTheInitialAssignment) {
    // The initial assignment has already run when the third argument is rejected. So i remains in
    // main's locals as the real 2.0.
    const qptest::CRunResult r = RunScript("@main(){ for(i = 2, i < 3, i + 1) { } }");
    ASSERT_EQ(r.error, Report("for 文の第 3 引数にはイコールが必要です", 1));
    EXPECT_EQ(r.run->MainFrame()->m_locals.KindOf("i"), kKindReal);
    EXPECT_EQ(r.run->MainFrame()->m_locals.GetReal("i"), 2.0);
}

TEST_F(Scripts, UnreadableSourceFile) {
    // A file that cannot be read gives the bare message, with no line part, so it is compared
    // without Report.
    const qptest::CRunResult r = qptest::RunScriptFile("/nonexistent/quillpath/test.txt");
    EXPECT_EQ(r.error, "ソースファイルが読み込めません");
    EXPECT_EQ(r.out, "");
}

TEST_F(Scripts, CommentsAreRemovedButLinesCounted) {
    const qptest::CRunResult r = RunScript(
        "// a script\n@main(){ // body\n  print(1); // one\n  message(\"a//b\");\n  x = \"//\" + 5; print(x);\n"
        "  y = 1 / 0; // line 6\n}\n");
    EXPECT_EQ(r.out, "1\n\"a//b\"\n5\n");
    EXPECT_EQ(r.error, Report("0 除算が行われました", 6));
}

// Script calls live on the run's frame stack, so neither depth needs more
// than a default thread stack.
TEST_F(Scripts, DeepRecursionRunsOnADefaultStack) {
    qptest::CRunResult deep;
    // The run goes on a thread of its own, so 10000 nested calls are tested on a default-sized
    // stack and not on the test runner's stack.
    qptest::RunOnNewThread([&] {
        deep = RunScript("c = 10000;\n@d(){ if(c > 0){ c = c - 1; d(); } else() { print(7); } }\n@main(){ d(); print(c); }");
    });
    EXPECT_EQ(deep.error, "");
    EXPECT_EQ(deep.out, "7\n0\n");
}

TEST_F(Scripts, TooDeepRecursionIsAnError) {
    qptest::CRunResult r;
    qptest::RunOnNewThread([&] { r = RunScript("@f(arg n){\n f(n + 1);\n}\n@main(){ f(0); }"); });
    EXPECT_EQ(r.error, Report("関数の呼び出しが深すぎます", 2));
    // main and the hundred thousand calls below it are still there to look at.
    EXPECT_EQ(r.run->Depth(), kMaxCallDepth);
}

}  // namespace
