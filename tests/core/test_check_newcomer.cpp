// The scripts a newcomer wrote from the README and the language reference,
// each of which ran without a word but not as meant: the checker now names
// each mistake with its code (the exact texts are the trap tests').
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exec/check.h"

namespace {

// One script and the codes its warnings must carry; errors are not part of the expectation, and a
// warning's text beyond its code is left to other tests.
struct CNewcomerScript {
    const char* name;
    const char* script;
    std::vector<std::string> codes;  // of the warnings, in line order
};

// A code appears once per warning, so W104 three times means three separate findings each draw it;
// the order is that of the checker's list.
const CNewcomerScript kScripts[] = {
    {"sine series: 0 first makes integer mode",
        "@main() {\n"
        "    x = 1.5708;\n"
        "    term = x;\n"
        "    sum = x;\n"
        "    for(k = 1, k < 10, k = k + 2) {\n"
        "        term = 0 - term * x * x / ((k + 1) * (k + 2));\n"
        "        sum = sum + term;\n"
        "    }\n"
        "    print(sum);\n"
        "}\n",
     {"W104"}},
    {"an angle from a real local and a whole quotient",
        "@turn(arg deg) {\n"
        "    ticks = deg / 8 + 1;\n"
        "    addAngle(deg / ticks);\n"
        "    wait(ticks * 10);\n"
        "    addAngle(0);\n"
        "}\n"
        "@main() {\n"
        "    s = 1.5;\n"
        "    penDown();\n"
        "    setStepSize(64);\n"
        "    addAngle(4 * s);\n"
        "    wait(100);\n"
        "    turn(91);\n"
        "}\n",
     {"W104", "W104", "W104"}},
    {"operators the language does not have",
        "@main() {\n"
        "    x = 1;\n"
        "    y = 1;\n"
        "    x += 5;\n"
        "    y++;\n"
        "    print(x);\n"
        "    if(x != y) {\n"
        "        message(different);\n"
        "    }\n"
        "}\n",
     {"W107", "W107", "W107"}},
    {"text as a value and in print",
        "@main() {\n"
        "    name = \"turtle\";\n"
        "    for(i = 1, i < 4, i = i + 1) {\n"
        "        print(i, \" squared is \", i * i);\n"
        "    }\n"
        "}\n",
     {"W108", "W108"}},
    {"no time to move, and a misspelt built-in",
        "@main() {\n"
        "    penDown();\n"
        "    setStepSize(64);\n"
        "    setStepSize(0);\n"
        "    pendown();\n"
        "}\n",
     {"W109", "W111"}},
    {"a global loop counter shared by two functions",
        "i = 0;\n"
        "@square() {\n"
        "    for(i = 0, i < 4, i = i + 1) {\n"
        "        setStepSize(64);\n"
        "        wait(500);\n"
        "        setStepSize(0);\n"
        "        addAngle(8);\n"
        "        wait(113);\n"
        "        addAngle(0);\n"
        "    }\n"
        "}\n"
        "@main() {\n"
        "    penDown();\n"
        "    for(i = 0, i < 5, i = i + 1) {\n"
        "        square();\n"
        "        addAngle(8);\n"
        "        wait(90);\n"
        "    }\n"
        "}\n",
     {"W110"}},
    {"an argument the called function cannot see",
        "@left(arg deg) {\n"
        "    addAngle(0 - 8);\n"
        "    wait(deg * 10 / 8);\n"
        "}\n"
        "@main() {\n"
        "    n = 0;\n"
        "    left(360.0 / n);\n"
        "}\n",
     {"W113"}},
};

TEST(CheckNewcomer, EachMistakeIsCaughtWithItsCode) {
    // Each script is checked as UTF-8, and its findings are gathered twice: all of them as text
    // for the failure message, and the codes of the warnings for the comparison.
    for (const CNewcomerScript& s : kScripts) {
        std::vector<std::string> codes;
        std::string all;
        for (const CDiagnostic& d : CheckScriptText(s.script, ETextEncoding::Utf8)) {
            all += std::to_string(d.line) + ": " + d.text + "\n";
            // A coded warning starts with a W and four characters such as "W111"; the size check
            // keeps the substr in range, and warnings without a code, such as those beginning "no
            // ';'", start with another letter and are left out.
            if (d.severity == ESeverity::Warning && d.text.size() > 5 && d.text[0] == 'W') codes.push_back(d.text.substr(0, 4));
        }
        // Comparing whole vectors catches a missing, an extra or a reordered code; the full
        // findings are printed only when the comparison fails.
        EXPECT_EQ(codes, s.codes) << s.name << "\n" << all;
    }
}

// One missing ';' is one finding: the lines it swallows are not checked as
// code of their own, and no finding quotes text over two lines.
TEST(CheckNewcomer, AMissingSemicolonIsOneFinding) {
    const char* script =
        "@forward(arg d) {\n"
        "    setStepSize(64);\n"
        "    wait(d * 10);\n"
        "    setStepSize(0);\n"
        "}\n"
        "@main() {\n"
        "    size = 50\n"
        "    while(size < 100) {\n"
        "        forward(size);\n"
        "        size = size + 10;\n"
        "    }\n"
        "}\n";
    const std::vector<CDiagnostic> found = CheckScriptText(script, ETextEncoding::Utf8);
    // Exactly one finding: the swallowed while, the call and the store inside it raise nothing of
    // their own.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 7);
    // rfind from position 0 can only match at the start, so this tests that the text begins with
    // the quoted phrase.
    EXPECT_EQ(found[0].text.rfind("no ';' ends this assignment to size", 0), 0u) << found[0].text;
    // The quoted text must stop at the line's end, even though the swallowed expression spans
    // several lines.
    EXPECT_EQ(found[0].text.find('\n'), std::string::npos);
}

}  // namespace
