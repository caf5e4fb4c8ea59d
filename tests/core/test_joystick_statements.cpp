// Tests of the joyGetNumDevs and joyGetKeyCode statements, run from script
// text against a scripted joystick host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <memory>

#include "exec/run.h"
#include "script/messages.h"

namespace {

// Answers the joystick queries with fixed values and records the identifiers
// it was asked about. A failing read still fills the record, so that a test
// can tell whether the statement looked at it.
class CFakeJoystickHost : public CScriptHost {
public:
    uint32_t numDevs = 16;
    uint32_t code = JOYERR_NOERROR;
    uint32_t buttons = 0;
    std::vector<uint32_t> askedIds;

    uint32_t JoyGetNumDevs() override { return numDevs; }
    uint32_t JoyGetPos(uint32_t id, CJoyInfo& info) override {
        askedIds.push_back(id);
        info.buttons = buttons;
        return code;
    }
};

class JoystickStatements : public testing::Test {
protected:
    // Runs main of `source` in a fresh run; main's locals stay to be looked at.
    void Run(const std::string& source) {
        m_run = std::make_unique<CScriptRun>();
        m_run->SetHost(m_host);
        m_run->Prepare(source);
        m_run->RunMain("");
    }
    // Runs main with the single statement `statement`.
    void RunStatement(const std::string& statement) { Run("@main() {\n    " + statement + "\n}\n"); }

    int32_t RetValue() const { return m_run->Globals().GetInt("retValue"); }
    const CVarTable& Locals() const { return m_run->MainFrame()->m_locals; }
    const CVarTable& Globals() const { return m_run->Globals(); }

    CFakeJoystickHost m_host;
    std::unique_ptr<CScriptRun> m_run;
};

TEST_F(JoystickStatements, NumDevsStoresTheCountAsASigned32BitInteger) {
    struct {
        const char* statement;
        uint32_t numDevs;
        int32_t expected;
    } const cases[] = {
        {"joyGetNumDevs();", 16, 16},
        {"joyGetNumDevs(1);", 16, 16},  // arguments are ignored
        {"joyGetNumDevs(1, x, 2);", 0, 0},
        {"joyGetNumDevs();", 0xFFFFFFFFu, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        m_host.numDevs = c.numDevs;
        RunStatement(c.statement);
        EXPECT_EQ(Globals().KindOf("retValue"), kKindInt);
        EXPECT_EQ(RetValue(), c.expected);
    }
}

TEST_F(JoystickStatements, ButtonsGoToALocalUnlessAGlobalHasTheName) {
    m_host.buttons = 0x85;
    RunStatement("joyGetKeyCode(b, 0);");
    EXPECT_EQ(RetValue(), static_cast<int32_t>(JOYERR_NOERROR));
    EXPECT_EQ(Locals().KindOf("b"), kKindInt);
    EXPECT_EQ(Locals().GetInt("b"), 0x85);
    EXPECT_EQ(Globals().KindOf("b"), kKindNone);

    // A real global of that name becomes an integer global; no local appears.
    Run("b = 1.5;\n@main() {\n    joyGetKeyCode(b, 0);\n}\n");
    EXPECT_EQ(Globals().KindOf("b"), kKindInt);
    EXPECT_EQ(Globals().GetInt("b"), 0x85);
    EXPECT_EQ(Locals().KindOf("b"), kKindNone);
}

TEST_F(JoystickStatements, ButtonThirtyOneMakesTheValueNegative) {
    m_host.buttons = 0x80000001u;
    RunStatement("joyGetKeyCode(b, 0);");
    EXPECT_EQ(Locals().GetInt("b"), INT32_MIN + 1);
}

TEST_F(JoystickStatements, IdentifierIsTheTruncatedValueOfAnExpression) {
    Run("n = 2;\n"
        "@main() {\n"
        "    joyGetKeyCode(b, 0.9);\n"
        "    joyGetKeyCode(b, 3.99);\n"
        "    joyGetKeyCode(b, n * 3 + 1);\n"
        "    joyGetKeyCode(b, 0 - 1);\n"
        "    joyGetKeyCode(b, 15, 99);\n"  // further arguments are ignored
        "}\n");
    EXPECT_EQ(m_host.askedIds, (std::vector<uint32_t>{0, 3, 7, 0xFFFFFFFFu, 15}));
}

TEST_F(JoystickStatements, FailedReadGivesTheCodeAndNoButtons) {
    m_host.buttons = 0x85;  // filled by the host, but not to be trusted
    for (uint32_t code : {MMSYSERR_NODRIVER, MMSYSERR_INVALPARAM, JOYERR_UNPLUGGED}) {
        SCOPED_TRACE(code);
        m_host.code = code;
        RunStatement("b = 9; joyGetKeyCode(b, 0);");
        EXPECT_EQ(RetValue(), static_cast<int32_t>(code));
        EXPECT_EQ(Locals().KindOf("b"), kKindInt);
        EXPECT_EQ(Locals().GetInt("b"), 0);
    }
}

// retValue is written first, so a receiving variable called retValue ends
// with the buttons rather than the result code.
TEST_F(JoystickStatements, RetValueIsWrittenBeforeTheVariable) {
    m_host.code = JOYERR_UNPLUGGED;
    RunStatement("joyGetKeyCode(retValue, 0);");
    EXPECT_EQ(RetValue(), 0);

    m_host.code = JOYERR_NOERROR;
    m_host.buttons = 0x30;
    RunStatement("joyGetKeyCode(retValue, 0);");
    EXPECT_EQ(RetValue(), 0x30);
}

TEST_F(JoystickStatements, NamesThatAreNotOperandsReceiveNothing) {
    m_host.buttons = 0x85;
    m_host.code = JOYERR_UNPLUGGED;
    for (const char* statement : {"joyGetKeyCode(-b, 0);", "joyGetKeyCode((b), 0);", "joyGetKeyCode(, 0);"}) {
        SCOPED_TRACE(statement);
        RunStatement(statement);
        EXPECT_EQ(RetValue(), static_cast<int32_t>(JOYERR_UNPLUGGED));
        EXPECT_EQ(Locals().Size(), 0u);
        EXPECT_EQ(Globals().KindOf("b"), kKindNone);
        EXPECT_EQ(Globals().KindOf(""), kKindNone);
    }
}

TEST_F(JoystickStatements, ANumberAsTheNameIsStoredUnderThatText) {
    m_host.buttons = 0x4;
    RunStatement("joyGetKeyCode(3, 0); x = 3;");
    EXPECT_EQ(Locals().GetInt("3"), 0x4);
    EXPECT_EQ(Locals().GetInt("x"), 3) << "the text 3 still reads as the number";
}

TEST_F(JoystickStatements, TooFewArgumentsStopTheScript) {
    for (const char* statement : {"joyGetKeyCode(b);", "joyGetKeyCode();", "joyGetKeyCode(b, );"}) {
        SCOPED_TRACE(statement);
        m_host.askedIds.clear();
        try {
            Run("@main() {\n\n    " + std::string(statement) + "\n}\n");
            ADD_FAILURE() << "no fatal error";
        } catch (const CScriptError& error) {
            EXPECT_EQ(error.Text(), "joyGetPos の引数が必要です:  行数=3");
        }
        EXPECT_TRUE(m_host.askedIds.empty());
    }
}

// The way scripts use the statements: compare retValue with the built-in
// constants and test single button bits with integer arithmetic.
TEST_F(JoystickStatements, ScriptsTestCodesAndButtonBits) {
    const std::string script =
        "@main() {\n"
        "    joyGetKeyCode(b, 0);\n"
        "    ok = 0;\n"
        "    if(retValue == JOYERR_NOERROR) { ok = 1; }\n"
        "    if(retValue == JOYERR_UNPLUGGED) { ok = 2; }\n"
        "    bit2 = b / 4 - b / 8 * 2;\n"
        "}\n";
    m_host.buttons = 0x5;
    Run(script);
    EXPECT_EQ(Locals().GetInt("ok"), 1);
    EXPECT_EQ(Locals().GetInt("bit2"), 1);

    m_host.code = JOYERR_UNPLUGGED;
    Run(script);
    EXPECT_EQ(Locals().GetInt("ok"), 2);
    EXPECT_EQ(Locals().GetInt("bit2"), 0);
}

}  // namespace
