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
#include "tests/e2e_cases.h"
#include "quillpath_version.h"

namespace {

using e2e::CScriptCase;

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

// The language's cases (tests/e2e_cases.h): print and message, declarations,
// calls and statements, control flow, fatal errors.
INSTANTIATE_TEST_SUITE_P(Output, Headless, testing::ValuesIn(e2e::OutputCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Program, Headless, testing::ValuesIn(e2e::ProgramCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Control, Headless, testing::ValuesIn(e2e::ControlCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Errors, Headless, testing::ValuesIn(e2e::ErrorsCases()), CaseName);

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

// A script that cannot be read runs nothing, so there is no picture of it:
// an old picture stays as it was, and none is made where there was none.
TEST(HeadlessPicture, AnUnreadableScriptWritesNoPicture) {
    for (const std::string script : {"missing.txt", "."}) {
        SCOPED_TRACE(script);
        CTempDir dir;
        dir.Write("old.png", "the old picture");
        for (const std::string png : {"old.png", "new.png"}) {
            const CProcessResult run = RunQuillpath({"--headless", "--png", png, script}, dir.Path());
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, "ソースファイルが読み込めません\n");
        }
        std::ifstream old(dir.File("old.png"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "the old picture");
        EXPECT_FALSE(std::filesystem::exists(dir.File("new.png")));
    }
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
        // Node.js puts /dev/null, open for writing, in place of a closed
        // standard stream before the program starts: the Node.js program
        // cannot see the loss.
        if (TestingOtherProgram() && c.redirect == ">&-") continue;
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
