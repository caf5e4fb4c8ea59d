// test_trace.cpp: --trace and --statements end to end, against the
// debugger's run of the same script in this process: the trace is the
// sequence of statements stepping meets, and the picture and output of
// --statements K are those of the debugger at K.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/png.h"
#include "exec/cmdline.h"
#include "debugger/countedrun.h"
#include "debugger/debugrun.h"
#include "tests/app/e2e_support.h"

namespace {

// A spiral drawn by a recursive function, with waits between its sides and
// a loop in main. `len` is a global: a call's argument would be evaluated in
// the callee's scope.
constexpr const char* kSpiral = R"qp(len = 0;
@side() {
  sys_step_size = len;
  wait(40);
  sys_angle = sys_angle + 2;
  if (len < 60) {
    len = len + 12;
    side();
  }
}
@main() {
  sys_pendown_flg = 1;
  for (k = 0, k < 3, k = k + 1) {
    len = 8;
    side();
    print(k, sys_angle);
  }
  wait(25);
}
)qp";

class CCaptureOutput : public COutputSink {
public:
    void Write(std::string_view bytes) override { m_text.append(bytes); }
    void EndLine() override { m_text += '\n'; }
    std::string m_text;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool SamePicture(const std::string& png, const CPixelBuffer& frame) {
    const std::optional<CPixelBuffer> picture = ReadPng(png);
    if (!picture || picture->Width() != frame.Width() || picture->Height() != frame.Height()) return false;
    const size_t pixels = static_cast<size_t>(frame.Width()) * static_cast<size_t>(frame.Height());
    return std::equal(frame.Data(), frame.Data() + pixels, picture->Data());
}

TEST(Trace, ListsTheStatementsSteppingMeetsWithTheirLinesAndTimes) {
    if (TestingOtherProgram()) GTEST_SKIP() << "the debugger's options are the desktop program's";
    CTempDir dir;
    dir.Write("s.txt", kSpiral);
    const CProcessResult run = RunQuillpath({"--headless", "--trace", "t.txt", "s.txt"}, dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;

    CCaptureOutput output;
    CDebugRun stepped(output, NoJoysticks());
    stepped.Start(kSpiral, "");
    std::ostringstream expected;
    while (!stepped.Ended()) {
        WriteTraceLine(expected, stepped.StatementsRun() + 1, stepped.Next().line, stepped.ClockMs());
        stepped.Step();
    }
    EXPECT_EQ(ReadFile(dir.File("t.txt")), expected.str());
    EXPECT_EQ(run.out, output.m_text);
    // The first lines by hand: main's first statement is number 1.
    EXPECT_EQ(expected.str().substr(0, 21), "1\t12\t0\n2\t13\t0\n3\t14\t0\n");
}

TEST(Trace, TheRunToStatementKShowsTheDebuggersPictureAndOutputAtK) {
    if (TestingOtherProgram()) GTEST_SKIP() << "the debugger's options are the desktop program's";
    CTempDir dir;
    dir.Write("s.txt", kSpiral);
    for (const int64_t k : {1, 4, 9, 23, 40, 1000}) {
        SCOPED_TRACE(k);
        const CProcessResult run = RunQuillpath(
            {"--headless", "--statements", std::to_string(k), "--png", "k.png", "s.txt"}, dir.Path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        CCaptureOutput output;
        CDebugRun debug(output, NoJoysticks());
        debug.Start(kSpiral, "");
        debug.RunTo(k);
        EXPECT_EQ(run.out, output.m_text);
        EXPECT_TRUE(SamePicture(dir.File("k.png"), debug.Clock().Frame()));
    }
    // Beyond the end the run is the whole run.
    const CProcessResult whole = RunQuillpath({"--headless", "--png", "w.png", "s.txt"}, dir.Path());
    ASSERT_EQ(whole.exitCode, 0);
    EXPECT_TRUE(SamePicture(dir.File("w.png"), *ReadPng(dir.File("k.png"))));
}

TEST(Trace, OptionsAreCheckedAndAnUnwritableTraceIsAnError) {
    const struct {
        std::vector<std::string_view> words;
        std::string error;
    } cases[] = {
        {{"--trace", "t.txt", "s.txt"}, "option --trace needs --headless"},
        {{"--statements", "5", "s.txt"}, "option --statements needs --headless"},
        {{"--headless", "--statements", "0", "s.txt"},
         "option --statements needs a whole number from 1 to 9999999999, not '0'"},
        {{"--headless", "--trace="}, "option --trace needs a file name"},
        {{"--check", "--trace", "t.txt", "s.txt"}, "option --check runs nothing and does not go with --trace"},
    };
    for (const auto& c : cases) {
        const CCommandLine line = ParseCommandLine(c.words);
        EXPECT_EQ(line.m_error, "quillpath: " + c.error + " (try --help)");
    }
    if (TestingOtherProgram()) return;
    CTempDir dir;
    dir.Write("s.txt", "@main(){ print(1); }");
    const CProcessResult run = RunQuillpath({"--headless", "--trace", "no/such/t.txt", "s.txt"}, dir.Path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quillpath: cannot write the trace file no/such/t.txt\n");
}

}  // namespace
