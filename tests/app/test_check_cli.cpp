// End-to-end tests of quillpath --check: the lines it prints, its exit code,
// and that it runs nothing of the scripts it reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/e2e_support.h"

namespace {

// A script that would draw for a minute before it reaches its mistake.
constexpr const char* kSlowScript =
    "@main(){\n"
    "  message(drawing);\n"
    "  penDown();\n"
    "  setStepSize(64);\n"
    "  wait(60000);\n"
    "  if(retValue != 0) { }\n"
    "}\n";

TEST(CheckCommand, ReportsAMistakeFarDownWithoutRunningAnything) {
    CTempDir dir;
    dir.Write("slow.txt", kSlowScript);
    // No display: a window could not even be opened.
    const CProcessResult check = RunProcess("/usr/bin/env", {"-u", "DISPLAY", QuillpathProgram(), "--check", "slow.txt"},
                                            dir.Path(), 10);
    ASSERT_FALSE(check.timedOut);
    EXPECT_EQ(check.out,
              "slow.txt:6: error: 一項演算子は未対応です\n"
              "slow.txt:6: warning: W107: there is no '!=': inequality is written '!', and '!=' stops the run; "
              "write retValue ! 0\n");
    EXPECT_EQ(check.err, "");
    EXPECT_EQ(check.exitCode, 1);
}

TEST(CheckCommand, ExamplesAreClean) {
    std::vector<std::string> words = {"--check"};
    for (const auto& entry : std::filesystem::directory_iterator(QP_SOURCE_DIR "/examples"))
        if (entry.path().extension() == ".txt") words.push_back(entry.path().string());
    ASSERT_GT(words.size(), 1u);
    CTempDir dir;
    const CProcessResult check = RunQuillpath(words, dir.Path());
    EXPECT_EQ(check.out, "");
    EXPECT_EQ(check.exitCode, 0);
}

// Files in the order given, each in line order; the name as the command line
// gave it, control bytes shown; --strict fails on warnings too.
TEST(CheckCommand, SeveralFilesExitCodesAndStrict) {
    CTempDir dir;
    dir.Write("warn.txt", "@main(){\n  message(a, b);\n}\n");
    dir.Write("ok.txt", "@main(){ print(1); }\n");
    dir.Write("bad\nname.txt", "@main(){\n  f();\n  print(\"x\");\n}\n");
    const std::string warning =
        "warn.txt:2: warning: message writes its arguments one after the other, without the commas and the "
        "blanks around them: this writes 'ab'; a comma cannot be written, leave it out of the text\n";
    const struct {
        std::vector<std::string> words;
        std::string out;
        int exitCode;
    } cases[] = {
        {{"--check", "ok.txt"}, "", 0},
        {{"--check", "warn.txt", "ok.txt"}, warning, 0},
        {{"--check", "--strict", "warn.txt"}, warning, 1},
        {{"--check", "--strict", "ok.txt"}, "", 0},
        {{"--check", "missing.txt", "bad\nname.txt"},
         "missing.txt: error: ソースファイルが読み込めません\n"
         "bad\\x0Aname.txt:2: error: 文法が間違っています「f」\n"
         "bad\\x0Aname.txt:3: warning: W108: print writes numbers only, with nothing between them: the text "
         "\"x\" is read as the name of a variable and printed as 0; write text with message\n",
         1},
    };
    for (const auto& c : cases) {
        const CProcessResult check = RunQuillpath(c.words, dir.Path());
        EXPECT_EQ(check.out, c.out) << c.words[1];
        EXPECT_EQ(check.exitCode, c.exitCode) << c.words[1];
    }
}

// The script is read as a run reads it: --encoding applies.
TEST(CheckCommand, ReadsTheEncodingARunWould) {
    CTempDir dir;
    dir.Write("u.txt", "@main(){\n  表示(1);\n}\n");
    EXPECT_EQ(RunQuillpath({"--check", "u.txt"}, dir.Path()).out, "u.txt:2: error: 文法が間違っています「表示」\n");
    // Read as the code page, the same bytes name another function.
    const CProcessResult cp932 = RunQuillpath({"--check", "--encoding", "cp932", "u.txt"}, dir.Path());
    EXPECT_EQ(cp932.exitCode, 1);
    EXPECT_EQ(cp932.out.find("表示"), std::string::npos) << cp932.out;
}

}  // namespace
