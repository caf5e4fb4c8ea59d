// Tests of the statement cache: the same statement run again under changed
// state gives what decoding it afresh gives. Every script runs twice, with
// the cache and with decoding at every visit, and both must match the
// expected output and error exactly.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "test_support.h"

namespace {

using qptest::Report;

struct CCacheCase {
    const char* name;
    std::string_view script;
    std::string out;
    std::string error;  // empty: the run ends normally
};

std::pair<std::string, std::string> RunWithCache(std::string_view script, bool cacheOn) {
    qptest::CCaptureHost host;
    CScriptRun run;
    run.SetHost(host);
    run.SetDecodeCache(cacheOn);
    const std::optional<CScriptError> error = run.RunText(std::string(script), "");
    return {host.m_out, error ? error->Text() : std::string()};
}

// Each case gives its output and error both with the cache and without it.
void ExpectWithAndWithoutCache(std::span<const CCacheCase> cases) {
    for (const CCacheCase& c : cases) {
        for (const bool cacheOn : {true, false}) {
            const auto [out, error] = RunWithCache(c.script, cacheOn);
            EXPECT_EQ(out, c.out) << c.name << (cacheOn ? " (cache)" : " (no cache)");
            EXPECT_EQ(error, c.error) << c.name << (cacheOn ? " (cache)" : " (no cache)");
        }
    }
}

TEST(DecodeCache, StatementsRunAgainUnderChangingState) {
    const CCacheCase cases[] = {
        {"a variable flips between integer and real inside a loop",
         "f = 1;\n@main() {\n x = 3;\n for(i = 0, i < 4, i = i + 1) {\n  print(x / 2);\n  f = 1 - f;\n"
         "  if(f) { x = 1 * x; } else() { x = 0.5 + x; }\n }\n}\n",
         "1\n1.75\n1\n1.75\n", ""},
        {"plim makes a global of a name the loop reads as a local",
         "@main() {\n L = 7;\n for(i = 0, i < 3, i = i + 1) {\n  print(L);\n  plim();\n  L = L + 10;\n }\n"
         " print(L);\n}\n",
         "7\n13\n16\n18\n", ""},
        {"a skipped branch lands inside a name, taken and skipped in turn",
         "@main() {\n for(i = 0, i < 3, i = i + 1) {\n  if(i - 1) print(100); myelse = 7; print(else, myelse);\n"
         " }\n}\n",
         "100\n07\n77\n100\n77\n", ""},
        {"a function defined twice, called in a loop",
         "n = 0;\n@f(arg a, arg b) { print(a, b, c); }\n@f(arg c) { print(a + 100, c); }\n"
         "@main() {\n for(i = 0, i < 2, i = i + 1) {\n  f(n, 5);\n  n = n + 1;\n }\n}\n",
         "1000\n1010\n", ""},
        {"a division by zero on the tenth pass",
         "@main() {\n for(i = 0, i < 20, i = i + 1) {\n  x = 10 / (9 - i);\n  print(i);\n }\n}\n",
         "0\n1\n2\n3\n4\n5\n6\n7\n8\n", Report("0 除算が行われました", 3)},
        {"a call of no function on the tenth pass",
         "@main() {\n for(i = 0, i < 20, i = i + 1) {\n  if(i == 9) {\n   nothere(i);\n  }\n }\n}\n", "",
         Report("文法が間違っています「nothere」", 4)},
        {"a malformed expression on the tenth pass",
         "@main() {\n for(i = 0, i < 20, i = i + 1) {\n  if(i == 9) { x = 2 * (3; }\n  print(i);\n }\n}\n",
         "0\n1\n2\n3\n4\n5\n6\n7\n8\n", Report("計算式が間違っています", 3)},
    };
    ExpectWithAndWithoutCache(cases);
}

// The executor runs on from a statement to the next one it has run before
// without looking the position up again: past the filler after it, past a
// branch it skips, into a called body, back to the caller when a body ends,
// and round a loop when its pass ends. Each way must land where the
// position would have gone, and report errors met on the way at the same
// line.
TEST(DecodeCache, StatementsRunOnWhereThePositionGoes) {
    const CCacheCase cases[] = {
        {"an empty function called as a loop's last statement",
         "@e() { }\n@main() {\n for(i = 0, i < 3, i = i + 1) {\n  print(i);\n  e();\n }\n print(9);\n}\n",
         "0\n1\n2\n9\n", ""},
        {"returns through callers whose bodies end with the call",
         "n = 0;\n@h(arg v) { print(v); }\n@g(arg v) { h(n + 1); }\n@main() {\n"
         " for(i = 0, i < 2, i = i + 1) { n = i * 10; g(n); }\n n = 100;\n g(n);\n}\n",
         "1\n11\n101\n", ""},
        {"a branch skipped to the end of the body returns",
         "@f(arg v) {\n print(v);\n if(v) { print(1); }\n}\n"
         "n = 0;\n@main() {\n for(i = 0, i < 3, i = i + 1) { n = i - 1; f(n); }\n f(0);\n}\n",
         "-1\n1\n0\n1\n1\n0\n", ""},
        {"a loop that ends a body called from a loop",
         "@f() {\n for(j = 0, j < 2, j = j + 1) { print(j); }\n}\n"
         "@main() {\n for(i = 0, i < 2, i = i + 1) { f(); print(10 + i); }\n}\n",
         "0\n1\n10\n0\n1\n11\n", ""},
        {"a loop's test fails after a call returns into the pass's end",
         "z = 3;\n@f() { z = z - 1; }\n@main() {\n for(i = 0, i < 6 / z, i = i + 1) {\n  f();\n  print(i);\n\n }\n}\n",
         "0\n1\n2\n", Report("0 除算が行われました", 8)},
    };
    ExpectWithAndWithoutCache(cases);
}

}  // namespace
