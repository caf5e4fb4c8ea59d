// e2e_cases.h: the end-to-end scripts of the language, each with the
// output, standard error and exit code a headless run of it gives.
//
// Two suites read them: the app's end-to-end test runs the program on each
// and compares what it prints, and the core's pause test runs each script
// in one call and in slices and compares the runs with each other.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace e2e {

// One script together with what a headless run of it must give. Every case below fills it with
// C++20 designated initializers, which must name the fields in the order declared here, so moving
// a field breaks every case. Fields a case leaves out keep their defaults, which describe a run
// that ends normally on the file s.txt.
struct CScriptCase {
    // Every case here points it at a string literal. It is all that operator<< prints, and
    // streaming a null const char* is undefined, so it may not be null.
    const char* name;
    // The file's exact bytes, which need not be UTF-8: cases put CP932 bytes and CR LF line ends
    // in it, so it is kept as raw bytes in a std::string.
    std::string script;
    std::string out;
    std::string err = "";
    // 0 when the run ends normally; every error case below expects 1.
    int exitCode = 0;
    // Words after --headless; the script is written to s.txt.
    std::vector<std::string> words = {"s.txt"};
    // The name the script is written under; it matches the only default entry of words, which is
    // how the default run finds the script.
    std::string file = "s.txt";
};

// Shows a case by its name only, so a failing comparison that prints the case names it instead of
// dumping the whole script.
inline std::ostream& operator<<(std::ostream& os, const CScriptCase& c) { return os << c.name; }

// ---- the cases, by topic -----------------------------------------------------

// ---------------------------------------------------------------------------
// print and message

inline std::vector<CScriptCase> OutputCases() {
    // 7 / 2 is integer division and prints 3. Reals print with six significant digits, so 1 / 3.0
    // gives 0.333333. Values from 1e+006 up or below 0.0001 take exponent form with three exponent
    // digits, as 1234567 giving 1.23457e+006. 65536 * 65536 overflows 32 bits and prints 0. In
    // FirstOperandDecidesTheKind the left operand picks the kind: with i = 2 and r = 2.5, i + r
    // gives 4 and r + i gives 4.5. A name never stored, like nothing, reads as 0, and quoted text
    // assigned to z prints 0.
    return {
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
}};
}

// ---------------------------------------------------------------------------
// Declarations, calls and statements

inline std::vector<CScriptCase> ProgramCases() {
    // Declarations run top to bottom before main. d = later reads 0 because later is stored only
    // afterwards. c = a copies the integer 3, so c / 2 prints 1, and h = g keeps the real 5.0, so
    // h / 2 prints 2.5. In ParameterBinding, g() prints 0 and the extra arguments of g(1, 2, 3)
    // are dropped. h's parameter gv stores into the global gv, so 42 prints. A callee sees no
    // caller locals, so peek prints 0. TwoDefinitionsOfOneName expects 101 and 0: the second body
    // runs, with a bound to 1 and b unset.
    return {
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
}};
}

// ---------------------------------------------------------------------------
// Control flow

inline std::vector<CScriptCase> ControlCases() {
    // The expected lines pin quirks rather than the usual rules. if(1) … else(1) … else() prints
    // 11 and then 13, and in if(1) { if(0) … } else() the else block runs and prints 15. if(0.5)
    // takes its block while while(0.5) never enters its own, and a lone else() in other() runs and
    // prints 20. In Loops, a for whose condition starts false skips its body and leaves j at 5,
    // and break() ends the while(1) with n at 4.
    return {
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
}};
}

// ---------------------------------------------------------------------------
// Fatal errors: the message, two blanks, 行数= and the line; exit code 1

inline std::vector<CScriptCase> ErrorsCases() {
    return {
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
}};
}

// Every case above, for a suite that runs them all.
inline std::vector<CScriptCase> ScriptCases() {
    // Joins the four topics in this order, with the cases of each in the order written. Each topic
    // function builds a fresh vector, so the cases are copied in and callers may change theirs.
    std::vector<CScriptCase> all;
    // A topic function left out of this list is never run by the suites that use ScriptCases.
    for (auto topic : {&OutputCases, &ProgramCases, &ControlCases, &ErrorsCases}) {
        std::vector<CScriptCase> cases = topic();
        all.insert(all.end(), cases.begin(), cases.end());
    }
    return all;
}

}  // namespace e2e
