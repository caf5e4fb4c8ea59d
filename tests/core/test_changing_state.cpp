// Tests of the statement cache: the same statement run again under changed
// state gives what decoding it afresh gives. Every script runs twice, with
// the cache and with decoding at every visit, and both must match the
// expected output and error exactly.
#include <gtest/gtest.h>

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
    for (const CCacheCase& c : cases) {
        for (const bool cacheOn : {true, false}) {
            const auto [out, error] = RunWithCache(c.script, cacheOn);
            EXPECT_EQ(out, c.out) << c.name << (cacheOn ? " (cache)" : " (no cache)");
            EXPECT_EQ(error, c.error) << c.name << (cacheOn ? " (cache)" : " (no cache)");
        }
    }
}

}  // namespace
