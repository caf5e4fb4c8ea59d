// End-to-end tests: the program run headless on small scripts, with its
// standard output, standard error and exit code compared exactly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "exec/cmdline.h"
#include "app/png.h"
#include "tests/app/e2e_support.h"

namespace {

struct CScriptCase {
    const char* name;
    std::string script;
    std::string out;
    std::string err = "";
    int exitCode = 0;
    // Words after --headless; the script is written to s.txt.
    std::vector<std::string> words = {"s.txt"};
    std::string file = "s.txt";
};

std::ostream& operator<<(std::ostream& os, const CScriptCase& c) { return os << c.name; }

class Headless : public testing::TestWithParam<CScriptCase> {};

TEST_P(Headless, OutputErrorsAndExitCode) {
    const CScriptCase& c = GetParam();
    if (TestingOtherProgram() && std::string_view(c.name).starts_with("Joystick"))
        GTEST_SKIP() << "the joystick devices are this build's own";
    CTempDir dir;
    dir.Write(c.file, c.script);
    std::vector<std::string> words = {"--headless"};
    words.insert(words.end(), c.words.begin(), c.words.end());

    const CProcessResult run = RunQuillpath(words, dir.Path());
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.exitCode, c.exitCode);

    // A script that runs to its end passes --check without an error.
    if (c.exitCode == 0 && !c.words.empty() && c.words.front() == c.file) {
        const CProcessResult check = RunQuillpath({"--check", c.file}, dir.Path());
        EXPECT_EQ(check.exitCode, 0) << check.out;
    }
}

std::string CaseName(const testing::TestParamInfo<CScriptCase>& info) { return info.param.name; }

// ---------------------------------------------------------------------------
// print and message

INSTANTIATE_TEST_SUITE_P(Output, Headless, testing::Values(
CScriptCase{
    .name = "PrintNumberFormats",
    .script = R"qp(@main() {
  print(7 / 2);
  print(7.0 / 2);
  print(1 / 3.0);
  print(1234567);
  print(0.00001);
  print(100000);
  print(1000000);
  print(0.0001);
  print(123456789.0);
  print(-0.00001);
  print(1e100);
  print(2147483647 + 1);
  print(3.0);
}
)qp",
    .out = "3\n3.5\n0.333333\n1.23457e+006\n1e-005\n100000\n1e+006\n0.0001\n1.23457e+008\n"
           "-1e-005\n1e+100\n-2.14748e+009\n3\n",
},
CScriptCase{
    .name = "PrintArgumentsAndOperators",
    .script = R"qp(@main() {
  print();
  print(1, 2);
  print("abc");
  print(-5, +5, (-5));
  print(2 * -3);
  print(10 - -3);
  print(7 - 2 * -3);
  print(7 / -2);
  print(-7 / 2);
  print(65536 * 65536);
  print(3 ! 4, 3 ! 3);
  print(5 ~ 3, 5.5 ~ 3);
  print(2 | 0, 2 & 0, 0 | 0);
  print(1 | 0 == 0);
  print(1 + 2 * 3, (1 + 2) * 3);
  print(10 - 4 - 3);
  x = 1 + 2) * 3;
  print(x);
}
)qp",
    .out = "\n12\n0\n-55-5\n-3\n-13\n-17\n-2\n-3\n0\n10\n66\n100\n0\n79\n3\n9\n",
},
CScriptCase{
    .name = "NumberTexts",
    .script = R"qp(@main() {
  print(1e5);
  print(1e5 / 3);
  print(2d3);
  print(12abc);
  print(007);
  print(0x1A);
  print(.5);
  print(1e-3);
  print(2.5E1);
}
)qp",
    .out = "100000\n33333\n2000\n12\n7\n0\n0\n-2\n25\n",
},
CScriptCase{
    .name = "FirstOperandDecidesTheKind",
    .script = R"qp(r = 2.5;
i = 2;
@main() {
  print(i + r);
  print(r + i);
  print(1 + r);
  print(r);
  print(-1.5);
  x = 1.5;
  x = 2;
  print(x / 4);
  x = 2.5;
  print(x / 2);
  y = nothing;
  print(y / 4 + 1);
  z = "a;b";
  print(z);
}
)qp",
    .out = "4\n4.5\n3\n2.5\n-1.5\n0\n1.25\n1\n0\n",
},
CScriptCase{
    .name = "MessageWritesRawText",
    .script = "@main() {\n"
              "  message(Hello world);\n"
              "  message(\"quoted\");\n"
              "  message(a, b);\n"
              "  message(\"x,y\");\n"
              "  message();\n"
              "  message(  spaced  out  );\n"
              "  message(\x83\x4A\x83\x81 1+2);\n"  // CP932 text goes out as UTF-8
              "}\n",
    .out = "Hello world\n\"quoted\"\nab\n\"xy\"\n\nspaced  out\nカメ 1+2\n",
},
CScriptCase{
    .name = "TurtleCommandsAndPlim",
    .script = R"qp(@main() {
  plim();
  print(L, R, C);
  penDown();
  print(sys_pendown_flg);
  penUp(5);
  print(sys_pendown_flg);
  setStepSize(2);
  print(sys_step_size / 4);
  addAngle(3);
  addAngle(3);
  print(sys_angle);
  setStepSize();
  addAngle();
  print(sys_step_size, sys_angle);
  wait();
  wait(-5);
  wait(1.9);
  L = 7;
  R = -3;
  C = 2.5;
  plim();
  print(L);
  print(R);
  print(C);
  print(C / 2);
}
)qp",
    .out = "000\n1\n0\n0.5\n3\n23\n3\n-1\n1\n0\n",
}), CaseName);

// ---------------------------------------------------------------------------
// Declarations, calls and statements

INSTANTIATE_TEST_SUITE_P(Program, Headless, testing::Values(
CScriptCase{
    .name = "GlobalDeclarations",
    .script = R"qp(a = 7 / 2;
b = 7.0 / 2;
c = a;
d = later;
e = ;
f = "x;y";
g = 5.0;
h = g;
later = 1;
sys_pendown_flg = 1;
retValue = 9;
{ }
@main() {
  print(a);
  print(b);
  print(c / 2);
  print(d);
  print(e);
  print(f);
  print(h / 2);
  print(sys_pendown_flg, sys_step_size, sys_angle, retValue);
  print(JOYERR_NOERROR);
  print(MMSYSERR_NODRIVER);
  print(MMSYSERR_INVALPARAM);
  print(JOYERR_UNPLUGGED);
}
)qp",
    .out = "3\n3.5\n1\n0\n0\n0\n2.5\n0000\n0\n6\n11\n167\n",
},
CScriptCase{
    .name = "ParameterBinding",
    .script = R"qp(gv = 1;
@f(arg a, arg b) {
  print(a);
  print(b);
}
@g(arg a) {
  print(a / 2);
}
@v(var q) {
  print(q);
}
@h(arg gv) {
}
@peek() {
  print(m);
}
@main() {
  f(5, a + 1);
  x = 7;
  f(x, 1);
  g();
  g(1, 2, 3);
  g(1.5);
  g(3);
  v(9);
  h(42);
  print(gv);
  m = 5;
  peek();
}
)qp",
    .out = "5\n6\n0\n1\n0\n0\n0.75\n1\n0\n42\n0\n",
},
CScriptCase{
    .name = "TwoDefinitionsOfOneName",
    .script = R"qp(@f(arg a) {
  print(a);
  print(b);
}
@f(arg b, arg c) {
  print(100 + a);
  print(b);
}
@main() {
  f(1, 2);
}
)qp",
    .out = "101\n0\n",
},
CScriptCase{
    .name = "StatementQuirks",
    .script = R"qp(@f(arg a) {
  print(100);
}
@main() {
  print(1) print(2)
  { y = 3; }
  print(y);
  z = f(2);
  print(z);
  x = 1
  y = 2;
  print(x);
  print(y);
}
)qp",
    .out = "1\n2\n3\n0\n1\n3\n",
},
CScriptCase{
    .name = "CommentsAndLineNumbers",
    .script = "// header comment\n"
              "@main() {   // main \"quoted\n"
              "  print(1); // one\n"
              "  message(\"a//b\"); // c\n"
              "  x = 1 / 0; // boom\n"
              "}\n",
    .out = "1\n\"a//b\"\n",
    .err = "0 除算が行われました:  行数=5\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "CarriageReturnLineEnds",
    .script = "// header comment\r\n"
              "@main() {\r\n"
              "  print(1); // one\r\n"
              "  message(\"a//b\"); // c\r\n"
              "  x = 1 / 0;\r\n"
              "}\r\n",
    .out = "1\n\"a//b\"\n",
    .err = "0 除算が行われました:  行数=5\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "RecursionTenThousandDeep",
    .script = R"qp(n = 0;
@down() {
  n = n + 1;
  if(n < 10000) { down(); }
}
@main() {
  down();
  print(n);
}
)qp",
    .out = "10000\n",
}), CaseName);

// ---------------------------------------------------------------------------
// Control flow

INSTANTIATE_TEST_SUITE_P(Control, Headless, testing::Values(
CScriptCase{
    .name = "IfElseChains",
    .script = R"qp(@other() {
  else() { print(20); }
}
@main() {
  if(1) { print(1); } else() { print(2); }
  if(0) { print(3); } else() { print(4); }
  if(0) { print(5); } else(1) { print(6); } else() { print(7); }
  if(0) { print(8); } else(0) { print(9); } else() { print(10); }
  if(1) { print(11); } else(1) { print(12); } else() { print(13); }
  if(1) { if(0) { print(14); } } else() { print(15); }
  if(0.5) { print(16); }
  while(0.5) { print(17); }
  if(0) x = 1; else() { print(18); }
  print(x);
  if(0) elsewhere = 5; { print(19); }
  print(elsewhere);
  other();
}
)qp",
    .out = "1\n4\n6\n10\n11\n13\n15\n16\n18\n0\n19\n5\n20\n",
},
CScriptCase{
    .name = "Loops",
    .script = R"qp(@main() {
  for(i = 0, i < 3, i = i + 1) { print(i); }
  print(i);
  print(i / 2);
  for(j = 5, j < 3, j = j + 1) { print(99); }
  print(j);
  go = 1;
  for(k = 0, go, k = k + 1) { go = 0; }
  print(k);
  n = 0;
  while(1) { n = n + 1; if(n == 4) { break(); } }
  print(n);
  for(a = 0, a < 2, a = a + 1) { for(b = 0, b < 2, b = b + 1) { print(a * 10 + b); }}
  for(c = 0, c < 2, c = c + 1) { print(c); }print(9);
  w = 3;
  while(w) { w = w - 1; print(w); }
}
)qp",
    .out = "0\n1\n2\n3\n1.5\n5\n0\n4\n0\n1\n10\n11\n0\n1\n9\n2\n1\n0\n",
}), CaseName);

// ---------------------------------------------------------------------------
// Fatal errors: the message, two blanks, 行数= and the line; exit code 1

INSTANTIATE_TEST_SUITE_P(Errors, Headless, testing::Values(
CScriptCase{
    .name = "NoMain",
    .script = "x = 1;\n\n",
    .out = "",
    .err = "文法が間違っています「main」:  行数=1\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "EmptyFile",
    .script = "",
    .out = "",
    .err = "文法が間違っています「main」:  行数=1\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "UnknownFunction",
    .script = "@main() {\n  print(1);\n  foo(1);\n}\n",
    .out = "1\n",
    .err = "文法が間違っています「foo」:  行数=3\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "MisspeltBuiltin",
    .script = "@main() {\n  Print(1);\n}\n",
    .out = "",
    .err = "文法が間違っています「Print」:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "JapaneseFunctionNameShownInUtf8",
    .script = "@main() {\n  \x83\x4A\x83\x81();\n}\n",
    .out = "",
    .err = "文法が間違っています「カメ」:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "NoEqualsOrParenthesis",
    .script = "@main() {\n  print(1);\n  x\n}\n",
    .out = "1\n",
    .err = "構文が間違っています:  行数=3\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "MissingCloseParenthesis",
    .script = "@main() {\n  print(1;\n}\n",
    .out = "",
    .err = "括弧 ) がありません:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "AssignmentWithoutSemicolon",
    .script = "@main() {\n  x = 1\n}\n",
    .out = "",
    .err = "セミコロン ; がありません:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "DivisionByZero",
    .script = "@main() {\n  print(1);\n  print(1 / 0);\n}\n",
    .out = "1\n",
    .err = "0 除算が行われました:  行数=3\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "IntegerDivisionByHalf",
    .script = "@main() {\n  i = 4;\n  print(i / 0.5);\n}\n",
    .out = "",
    .err = "0 除算が行われました:  行数=3\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "RealDivisionByZero",
    .script = "@main() {\n  print(1.5 / 0);\n}\n",
    .out = "",
    .err = "0 除算が行われました:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "TrailingOperator",
    .script = "@main() {\n  print(1 + +);\n}\n",
    .out = "",
    .err = "一項演算子は未対応です:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "NotEqualsIsNoOperator",
    .script = "@main() {\n  a = 1;\n  b = 2;\n  print(a != b);\n}\n",
    .out = "",
    .err = "一項演算子は未対応です:  行数=4\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "UnclosedParenthesisInExpression",
    .script = "@main() {\n  x = (1 + 2;\n}\n",
    .out = "",
    .err = "計算式が間違っています:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "ErrorInDeclarationReportsItsLine",
    .script = "a = 1;\n\nb = 1 / 0;\n@main() {\n}\n",
    .out = "",
    .err = "0 除算が行われました:  行数=3\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "TopLevelTextWithoutEquals",
    .script = "@main() {\n}\njunk\n",
    .out = "",
    .err = "文法が間違っています:  行数=3\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "TopLevelDeclarationWithoutSemicolon",
    .script = "x = 1\n@main() {\n}\n",
    .out = "",
    .err = "セミコロン ; がありません:  行数=1\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "HeaderWithoutCloseParenthesis",
    .script = "@main( {\n}\n",
    .out = "",
    .err = ") が見つかりません:  行数=1\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "BodyBracesUnbalanced",
    .script = "@main() {\n  print(1);\n",
    .out = "",
    .err = "関数の { } の数が間違っています:  行数=1\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "ParameterTypeWordReportsItsHeader",
    .script = "@f(int a) {\n}\n@main() {\n}\n",
    .out = "",
    .err = "引数の型が間違っています「int」:  行数=1\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "ParameterWithoutType",
    .script = "@main() {\n}\n@f(arg a, b) {\n}\n",
    .out = "",
    .err = "引数の型が間違っています「arg a, b」:  行数=3\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "ParameterTypeIsCaseSensitive",
    .script = "@main(Arg a) {\n}\n",
    .out = "",
    .err = "引数の型が間違っています「Arg」:  行数=1\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "IfWithoutArgument",
    .script = "@main() {\n  if() { }\n}\n",
    .out = "",
    .err = "IF のパラメーター構文が間違っています:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "SkippedBranchWithoutBlock",
    .script = "@main() {\n  if(0) print(1);\n}\n",
    .out = "",
    .err = "{} のペアが見つかりません「:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "ForWithTwoArguments",
    .script = "@main() {\n  for(i = 0, i < 3) { }\n}\n",
    .out = "",
    .err = "for 文の引数の指定が間違っています:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "ForStartWithoutEquals",
    .script = "@main() {\n  for(i, i < 3, i = i + 1) { }\n}\n",
    .out = "",
    .err = "for 文の第 1 引数にはイコールが必要です:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "ForStepWithoutEquals",
    .script = "@main() {\n  for(i = 0, i < 3, i + 1) { }\n}\n",
    .out = "",
    .err = "for 文の第 3 引数にはイコールが必要です:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "ForWithoutBlock",
    .script = "@main() {\n  for(i = 0, i < 3, i = i + 1) print(i);\n}\n",
    .out = "",
    .err = "文法が間違っています:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "WhileWithoutArgument",
    .script = "@main() {\n  while() { }\n}\n",
    .out = "",
    .err = "while の引数が必要です:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "ErrorInLoopEndCheckReportsPastTheBlock",
    .script = "@main() {\n  n = 1;\n  while(1 / n) {\n    n = 0;\n  }\n}\n",
    .out = "",
    .err = "0 除算が行われました:  行数=5\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "BreakOutsideLoop",
    .script = "@main() {\n  print(1);\n  break();\n}\n",
    .out = "1\n",
    .err = "終了できるループがありません:  行数=3\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "BreakInFunctionCalledFromLoop",
    .script = "@f() {\n  break();\n}\n@main() {\n  while(1) {\n    f();\n  }\n}\n",
    .out = "",
    .err = "終了できるループがありません:  行数=2\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "CallsNestedTooDeep",
    .script = "@down() {\n  down();\n}\n@main() {\n  down();\n}\n",
    .out = "",
    .err = "関数の呼び出しが深すぎます:  行数=2\n",
    .exitCode = 1,
}), CaseName);

// ---------------------------------------------------------------------------
// The command line and the virtual clock

const std::string kArgsScript = R"qp(@main(arg a, arg b) {
  print(a);
  print(b);
}
)qp";

const std::string kWaitScript = R"qp(@main() {
  print(1);
  wait(50);
  print(2);
  wait(50);
  print(3);
}
)qp";

INSTANTIATE_TEST_SUITE_P(CommandLine, Headless, testing::Values(
CScriptCase{
    .name = "WordsBecomeMainArguments",
    .script = kArgsScript,
    .out = "10\n20\n",
    .words = {"s.txt", "10", "20"},
},
CScriptCase{
    .name = "WordWithBlanksIsOneArgument",
    .script = kArgsScript,
    .out = "3\n4\n",
    .words = {"s.txt", "1 + 2", "4"},
},
CScriptCase{
    .name = "EmptyWordKeepsItsPlace",
    .script = kArgsScript,
    .out = "0\n5\n",
    .words = {"s.txt", "", "5"},
},
CScriptCase{
    .name = "CommaInsideWordSplitsIt",
    .script = kArgsScript,
    .out = "1\n2\n",
    .words = {"s.txt", "1,2"},
},
CScriptCase{
    .name = "OptionLikeWordAfterScriptIsAnArgument",
    .script = "@main(var skipped, arg b) {\n  print(b);\n}\n",
    .out = "6\n",
    .words = {"s.txt", "--headless", "2 * 3"},
},
CScriptCase{
    .name = "DefaultScriptIsTestTxt",
    .script = "@main() {\n  message(default);\n}\n",
    .out = "default\n",
    .words = {},
    .file = "test.txt",
},
CScriptCase{
    .name = "DoubleDashEndsOptions",
    .script = "@main() {\n  message(dash);\n}\n",
    .out = "dash\n",
    .words = {"--", "--s.txt"},
    .file = "--s.txt",
},
CScriptCase{
    .name = "MissingScriptFile",
    .script = "",
    .out = "",
    .err = "ソースファイルが読み込めません\n",
    .exitCode = 1,
    .words = {"missing.txt"},
},
CScriptCase{
    .name = "DirectoryAsScript",
    .script = "",
    .out = "",
    .err = "ソースファイルが読み込めません\n",
    .exitCode = 1,
    .words = {"."},
},
CScriptCase{
    .name = "UnknownOption",
    .script = kArgsScript,
    .out = "",
    .err = "quillpath: unknown option '--bogus' (try --help)\n",
    .exitCode = 2,
    .words = {"--bogus", "s.txt"},
},
CScriptCase{
    .name = "BadTickCount",
    .script = kArgsScript,
    .out = "",
    .err = "quillpath: option --ticks needs a whole number from 1 to 2147483647, not 'x' "
           "(try --help)\n",
    .exitCode = 2,
    .words = {"--ticks", "x", "s.txt"},
},
CScriptCase{
    .name = "UnknownEncoding",
    .script = kArgsScript,
    .out = "",
    .err = "quillpath: option --encoding needs auto, cp932 or utf-8, not 'latin1' (try --help)\n",
    .exitCode = 2,
    .words = {"--encoding", "latin1", "s.txt"},
},
CScriptCase{
    .name = "Utf8ExampleRuns",
    .script = "",
    .out = "星を描きます。\n描いた辺の数：\n5\nできあがり！\n",
    .words = {QP_SOURCE_DIR "/examples/star_utf8.txt"},
},
CScriptCase{
    // What a code-page script writes is readable on a UTF-8 terminal.
    .name = "CodePageScriptWritesUtf8",
    .script = "@main() {\n  message(\x82\xB1\x82\xF1);\n  \x8A\xD6\x90\x94();\n}\n",
    .out = "こん\n",
    .err = "文法が間違っています「関数」:  行数=3\n",
    .exitCode = 1,
},
CScriptCase{
    .name = "EncodingForcedToCodePage",
    .script = "@main() {\n  x = 1; // グ\n  x = 2;\n  print(x);\n}\n",
    .out = "1\n",
    .words = {"--encoding", "cp932", "s.txt"},
},
CScriptCase{
    .name = "EncodingForcedToUtf8",
    .script = "@main() {\n  x = 1; // \x81\n  x = 2;\n  print(x);\n}\n",
    .out = "2\n",
    .words = {"--encoding=utf-8", "s.txt"},
},
CScriptCase{
    .name = "Version",
    .script = "",
    .out = std::string("quillpath ") + QP_VERSION + "\n",
    .words = {"--version"},
},
CScriptCase{
    .name = "Help",
    .script = "",
    .out = UsageText(),
    .words = {"--help"},
},
CScriptCase{
    .name = "RunWithoutTicksEndsWithMain",
    .script = kWaitScript,
    .out = "1\n2\n3\n",
},
CScriptCase{
    .name = "LastStepDuringFirstWaitEndsTheRun",
    .script = kWaitScript,
    .out = "1\n",
    .words = {"--ticks", "5", "s.txt"},
},
CScriptCase{
    .name = "StepAfterLimitIsNeverReached",
    .script = kWaitScript,
    .out = "1\n2\n",
    .words = {"--ticks", "6", "s.txt"},
},
CScriptCase{
    .name = "MainReturnsBeforeTheLastStep",
    .script = kWaitScript,
    .out = "1\n2\n3\n",
    .words = {"--ticks", "11", "s.txt"},
},
CScriptCase{
    // The run's end unwinds thousands of nested calls cleanly.
    .name = "RunEndsInsideDeepRecursion",
    .script = R"qp(n = 0;
@down() {
  n = n + 1;
  if(n < 5000) { down(); }
  wait(10);
  print(n);
}
@main() {
  down();
}
)qp",
    .out = "5000\n5000\n",
    .words = {"--ticks", "3", "s.txt"},
},
CScriptCase{
    .name = "LongWaitTakesNoRealTime",
    .script = "@main() {\n  wait(60000);\n  message(done);\n}\n",
    .out = "done\n",
},
CScriptCase{
    // wait(1e300) is the longest wait, 2147483647 ms: 214748364 steps.
    .name = "HugeWaitEndsAtTheStepLimit",
    .script = "@main() {\n  message(a);\n  while(1) {\n    wait(1e300);\n    message(b);\n  }\n}\n",
    .out = "a\nb\n",
    .words = {"--ticks", "429496728", "s.txt"},
},
CScriptCase{
    // The program loads SDL only when the script first asks for a joystick.
    .name = "JoystickQueryStartsTheJoysticks",
    .script = "@main() {\n  joyGetNumDevs();\n  print(retValue);\n}\n",
    .out = "16\n",
},
CScriptCase{
    .name = "HugeWaitOutlastsTheStepLimit",
    .script = "@main() {\n  message(a);\n  wait(2147483648);\n  message(b);\n}\n",
    .out = "a\n",
    .words = {"--ticks", "214748364", "s.txt"},
}), CaseName);

// ---------------------------------------------------------------------------
// Pictures

// The turtle runs right along its row with the pen down.
const std::string kLineScript = R"qp(@main() {
  penDown();
  setStepSize(64);
WAIT
}
)qp";

std::string LineScript(const std::string& waitStatement) {
    std::string script = kLineScript;
    script.replace(script.find("WAIT"), 4, waitStatement);
    return script;
}

std::optional<CPixelBuffer> RenderHeadless(const std::string& script,
                                           std::vector<std::string> options) {
    CTempDir dir;
    dir.Write("s.txt", script);
    std::vector<std::string> words = {"--headless"};
    words.insert(words.end(), options.begin(), options.end());
    words.insert(words.end(), {"--png", "out.png", "s.txt"});
    const CProcessResult run = RunQuillpath(words, dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return ReadPng(dir.File("out.png"));
}

bool AnyBlack(const CPixelBuffer& image, int32_t x, int32_t yFrom, int32_t yTo) {
    for (int32_t y = yFrom; y < yTo; ++y)
        if (image.Pixel(x, y) == kColourBlack) return true;
    return false;
}

TEST(HeadlessPicture, SameFrameWhicheverWayTheStepsCome) {
    // 100 steps: all taken after main returns, ended inside a wait, or
    // simply waited for.
    const auto afterMain = RenderHeadless(LineScript(""), {"--ticks", "100"});
    const auto insideWait = RenderHeadless(LineScript("  wait(5000);"), {"--ticks", "100"});
    const auto waited = RenderHeadless(LineScript("  wait(1000);"), {});
    ASSERT_TRUE(afterMain && insideWait && waited);

    EXPECT_EQ(afterMain->Width(), kCanvasWidth);
    EXPECT_EQ(afterMain->Height(), kCanvasHeight);
    EXPECT_TRUE(*afterMain == *insideWait);
    EXPECT_TRUE(*afterMain == *waited);

    // A trail from the centre (346, 240) to about x = 446, under the marker
    // at its end; nothing far above or below the row.
    const int32_t row = kCanvasHeight - kCanvasHeight / 2;
    EXPECT_TRUE(AnyBlack(*afterMain, 400, row - 3, row + 3));
    EXPECT_FALSE(AnyBlack(*afterMain, 400, 0, row - 12));
    EXPECT_FALSE(AnyBlack(*afterMain, 400, row + 12, kCanvasHeight));
    EXPECT_FALSE(AnyBlack(*afterMain, 300, 0, kCanvasHeight));
}

TEST(HeadlessPicture, AfterAScriptErrorThePictureIsTheFrameAtTheError) {
    CTempDir dir;
    dir.Write("s.txt", LineScript("  wait(1000);\n  x = 1 / 0;\n  wait(1000);"));
    const CProcessResult run =
        RunQuillpath({"--headless", "--png", "out.png", "s.txt"}, dir.Path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "0 除算が行われました:  行数=5\n");
    const std::optional<CPixelBuffer> atError = ReadPng(dir.File("out.png"));
    const std::optional<CPixelBuffer> after100 = RenderHeadless(LineScript(""), {"--ticks", "100"});
    ASSERT_TRUE(atError && after100);
    EXPECT_TRUE(*atError == *after100);
}

// The shell runs the program, so that the test can set up what a user's
// shell would: a full disk (a file size limit), a full or closed stream.
CProcessResult RunThroughShell(const std::string& command, const std::vector<std::string>& words,
                               const std::string& dir) {
    std::vector<std::string> shellWords = {"-c", command, QuillpathProgram()};
    shellWords.insert(shellWords.end(), words.begin(), words.end());
    return RunProcess("/bin/sh", shellWords, dir);
}

TEST(HeadlessPicture, AFailedWriteLeavesTheOldPictureAndSaysWhy) {
    CTempDir dir;
    dir.Write("s.txt", LineScript("  wait(1000);"));
    dir.Write("old.png", "the old picture");
    // A file size limit of 512 bytes stands for a full disk: the picture
    // needs more.
    const CProcessResult run = RunThroughShell(
        "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"",
        {"--headless", "--png", "old.png", "s.txt"}, dir.Path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "quillpath: cannot write the PNG file 'old.png': File too large\n");
    std::ifstream old(dir.File("old.png"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "the old picture");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2)
        << "a temporary file was left behind";
}

TEST(HeadlessPicture, UnwritableOrRefusedTargetsAreErrorsThatSayWhy) {
    struct {
        std::string png;
        std::string why;
        std::string out;  // refused targets are refused before the script runs
    } const cases[] = {
        {"no/such/dir/out.png", "No such file or directory", "ran\n"},
        {"s.txt", "it is the script being run", ""},
        {"./s.txt", "it is the script being run", ""},
        {"/dev/null", "it is a character device, not a regular file", ""},
        {".", "it is a directory, not a regular file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        CTempDir dir;
        dir.Write("s.txt", "@main() {\n  message(ran);\n}\n");
        const CProcessResult run = RunQuillpath({"--headless", "--png", c.png, "s.txt"}, dir.Path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "quillpath: cannot write the PNG file '" + c.png + "': " + c.why + "\n");
        std::ifstream script(dir.File("s.txt"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(script), {}),
                  "@main() {\n  message(ran);\n}\n");
    }
}

// ---------------------------------------------------------------------------
// Lost output

TEST(LostOutput, IsAnErrorWithAMessage) {
    struct {
        const char* name;
        std::string redirect;
        std::vector<std::string> words;
        std::string err;
        int exitCode;
    } const cases[] = {
        {"ScriptOutputToAFullDisk", ">/dev/full", {"--headless", "s.txt"},
         "quillpath: cannot write to standard output: No space left on device\n", 1},
        {"HelpToAFullDisk", ">/dev/full", {"--help"},
         "quillpath: cannot write to standard output: No space left on device\n", 1},
        {"VersionToAClosedStream", ">&-", {"--version"},
         "quillpath: cannot write to standard output: Bad file descriptor\n", 1},
        {"ScriptOutputToAClosedStream", ">&-", {"--headless", "s.txt"},
         "quillpath: cannot write to standard output: Bad file descriptor\n", 1},
        // Nothing to write, nothing lost.
        {"SilentScriptWithAClosedStream", ">&-", {"--headless", "quiet.txt"}, "", 0},
        // A lost error report cannot be told, but the exit code still says it.
        {"ErrorReportToAFullDisk", "2>/dev/full", {"--headless", "bad.txt"}, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTempDir dir;
        dir.Write("s.txt", "@main() {\n  print(1);\n  wait(100);\n  print(2);\n}\n");
        dir.Write("quiet.txt", "@main() {\n}\n");
        dir.Write("bad.txt", "@main() {\n  x = 1 / 0;\n}\n");
        const CProcessResult run =
            RunThroughShell("exec \"$0\" \"$@\" " + c.redirect, c.words, dir.Path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.err);
    }
}

// ---------------------------------------------------------------------------
// Script paths that are not ordinary files

// Offsets into a script are signed 32-bit: from 2 GiB on, a script is refused
// as unreadable, a regular file by its size and a stream once it has
// delivered that much. /dev/zero is such a stream; its zeros are counted, not
// kept.
TEST(HeadlessLimits, TwoGiBOrMoreIsUnreadable) {
    CTempDir dir;
    dir.Write("big.txt", "@main(){}");
    std::filesystem::resize_file(dir.File("big.txt"), std::uintmax_t{1} << 31);  // sparse
    for (const char* path : {"big.txt", "/dev/zero"}) {
        const CProcessResult run = RunQuillpath({"--headless", path}, dir.Path());
        ASSERT_FALSE(run.timedOut) << path;
        EXPECT_EQ(run.err, "ソースファイルが読み込めません\n") << path;
        EXPECT_EQ(run.exitCode, 1) << path;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        EXPECT_LT(run.maxRssKb, 64 * 1024) << path << ": peak resident memory in KiB";
#endif
    }
}

// A FIFO nobody writes to does not keep the program waiting: it reads as an
// empty script.
TEST(HeadlessLimits, FifoWithoutWriterIsAnEmptyScript) {
    CTempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    const CProcessResult run = RunQuillpath({"--headless", "fifo"}, dir.Path(), 10);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.err, "文法が間違っています「main」:  行数=1\n");
    EXPECT_EQ(run.exitCode, 1);
}

// A long script of assignments runs in time proportional to its length: a
// statement looks no further than its own "=" or "(" (it once looked for the
// next "(" first, to the end of the script, which made 100 MB of assignments
// run for hours). 16 MB take about two seconds; the quadratic search took
// minutes.
TEST(HeadlessLimits, LongScriptOfAssignmentsRunsInLinearTime) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a timing bound; measured in the plain build";
#endif
    std::string script = "@main() {\n";
    while (script.size() < 16 * 1024 * 1024) script += "  x = x + 1;\n";
    script += "  print(x);\n}\n";
    CTempDir dir;
    dir.Write("s.txt", script);
    const CProcessResult run = RunQuillpath({"--headless", "s.txt"}, dir.Path(), 30);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.out, "1.29056e+006\n");  // 1,290,555 assignments
    EXPECT_EQ(run.exitCode, 0);
}

// ---------------------------------------------------------------------------
// Memory of a deep recursion over a large script

TEST(HeadlessMemory, DeepRecursionOverLargeScriptStaysSmall) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer builds keep shadow memory; measured in the plain build";
#endif
    // 10,000 nested calls over a script of more than 100 KB: every frame must
    // share the one program text.
    std::string script = "n = 0;\n@down() {\n  n = n + 1;\n  if(n < 10000) { down(); }\n}\n"
                         "@main() {\n  down();\n  print(n);\n}\n@padding() {\n";
    while (script.size() < 110 * 1024) script += "  unused = unused + 1;\n";
    script += "}\n";

    CTempDir dir;
    dir.Write("s.txt", script);
    const CProcessResult run = RunQuillpath({"--headless", "s.txt"}, dir.Path());
    EXPECT_EQ(run.out, "10000\n");
    EXPECT_EQ(run.err, "");
    EXPECT_LT(run.maxRssKb, 200 * 1024) << "peak resident memory in KiB";
    RecordProperty("maxRssKb", static_cast<int>(run.maxRssKb));
}

TEST(HeadlessMemory, RunningOutOfMemoryEndsTheRunWithExitCodeOne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer builds reserve more address space than any limit here";
#endif
    // The largest script file that can be read, one byte short of 2 GiB
    // (sparse: it costs no disk), under the smallest of a few address-space
    // limits that lets a small script run: its buffer does not fit.
    CTempDir dir;
    dir.Write("small.txt", "@main() {\n  message(ran);\n}\n");
    dir.Write("huge.txt", "");
    std::filesystem::resize_file(dir.File("huge.txt"), (uintmax_t{1} << 31) - 1);
    if (TestingOtherProgram()) {
        // Node.js reserves more address space than any of the limits allows;
        // the WebAssembly module's own memory ends at 2 GiB, which the
        // buffer does not fit into either.
        const CProcessResult run = RunQuillpath({"--headless", "huge.txt"}, dir.Path());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "quillpath: the script stopped: out of memory\n");
        EXPECT_EQ(run.exitCode, 1);
        return;
    }
    auto runLimited = [&](int megabytes, const std::string& script) {
        const std::string shell = "ulimit -v " + std::to_string(megabytes * 1024) + " && exec \"$0\" --headless \"$1\"";
        return RunProcess("/bin/sh", {"-c", shell, QuillpathProgram(), script}, dir.Path());
    };
    for (int megabytes : {1200, 1600, 2400, 3200}) {
        if (runLimited(megabytes, "small.txt").out != "ran\n") continue;
        const CProcessResult run = runLimited(megabytes, "huge.txt");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "quillpath: the script stopped: out of memory\n");
        EXPECT_EQ(run.exitCode, 1);
        return;
    }
    FAIL() << "the program does not run under any of the address-space limits";
}

TEST(HeadlessMemory, LongArgumentTextsCostNothingPerCall) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer builds keep shadow memory; measured in the plain build";
#endif
    // 300 nested calls, each with 30,000 arguments (90 KB of argument text),
    // and a built-in statement with as many before each call.
    std::string zeros;
    for (int i = 0; i < 30000; ++i) zeros += ", 0";
    const std::string script = "k = 300;\n@down(arg n) {\n  plim(0" + zeros + ");\n  if(k > 0) {\n    k = k - 1;\n"
                               "    down(k" + zeros + ");\n  }\n}\n@main() {\n  down(k);\n  print(k);\n}\n";
    CTempDir dir;
    dir.Write("s.txt", script);
    const CProcessResult run = RunQuillpath({"--headless", "s.txt"}, dir.Path());
    EXPECT_EQ(run.out, "0\n");
    EXPECT_EQ(run.err, "");
    EXPECT_LT(run.maxRssKb, 100 * 1024) << "peak resident memory in KiB";
    RecordProperty("maxRssKb", static_cast<int>(run.maxRssKb));
}

}  // namespace
