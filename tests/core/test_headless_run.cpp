// Tests of the headless run over the core: the parts it is given, --ticks,
// and the outcome a program decides the picture by.
#include "exec/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/test_support.h"

namespace {

// Collects everything the run writes as one string, with a '\n' for each line end, so a case
// compares its full output at once.
class CLines final : public COutputSink {
public:
    void Write(std::string_view bytes) override { m_text.append(bytes); }
    void EndLine() override { m_text += '\n'; }
    std::string m_text;
};

// Reports a single device, and every position read fails with JOYERR_UNPLUGGED.
class COneJoystick final : public CJoystickSource {
public:
    uint32_t JoyGetNumDevs() override { return 1; }
    uint32_t JoyGetPos(uint32_t, CJoyInfo&) override { return JOYERR_UNPLUGGED; }
};

struct CHeadlessCase {
    const char* name;
    // An empty script makes the case use a path that was never written, so reading the script
    // fails.
    std::string script;   // empty: the script file does not exist
    std::vector<std::string_view> options;
    std::string out;
    std::string error;    // the error's text; empty when none
    bool scriptRead;
    // The clock's step count once the run is over.
    int64_t steps;
};

TEST(HeadlessRun, UsesItsPartsAndTellsWhetherTheScriptRan) {
    const CHeadlessCase cases[] = {
        {"OutputAndJoysticksFromTheParts",
         "@main(arg a) {\n  joyGetNumDevs();\n  print(retValue, a);\n  wait(25);\n}\n",
         {}, "17\n", "", true, 2},
        {"TicksEndTheRunInAWait", "@main() {\n  message(a);\n  wait(1000);\n  message(b);\n}\n",
         {"--ticks", "5"}, "a\n", "", true, 5},
        {"TicksTakenAfterMainReturns", "@main() {\n  wait(10);\n}\n", {"--ticks", "7"}, "", "", true, 7},
        {"ErrorAfterSteps", "@main() {\n  wait(30);\n  x = 1 / 0;\n}\n", {}, "",
         "0 除算が行われました:  行数=3", true, 3},
        {"UnreadableScript", "", {}, "", "ソースファイルが読み込めません", false, 0},
    };
    for (const CHeadlessCase& c : cases) {
        SCOPED_TRACE(c.name);
        qptest::CTempFile file(c.script);
        // The temporary file is still made for an empty script, but the path gets ".missing"
        // appended, so nothing exists there.
        const std::string path = c.script.empty() ? file.Path() + ".missing" : file.Path();
        std::vector<std::string_view> words = {"--headless"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        // The script path comes after every option, followed by "7", the value main's single
        // parameter receives.
        words.insert(words.end(), {path, "7"});
        const CCommandLine options = ParseCommandLine(words);
        // Any other action means the words did not parse; m_error then explains why.
        ASSERT_EQ(options.m_action, ECommandAction::Run) << options.m_error;

        CLines out;
        COneJoystick joystick;
        CHeadlessRun run(options, out, joystick);
        const CHeadlessOutcome outcome = run.Run();
        EXPECT_EQ(out.m_text, c.out);
        // When there is no error, the expected text is "". A runtime error carries ":  行数=" and
        // its line, while the unreadable script's report is the message alone.
        EXPECT_EQ(outcome.error ? outcome.error->Text() : "", c.error);
        EXPECT_EQ(outcome.scriptRead, c.scriptRead);
        EXPECT_EQ(run.Clock().Steps(), c.steps);
    }
}

}  // namespace
