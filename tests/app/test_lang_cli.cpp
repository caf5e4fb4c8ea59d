// End-to-end tests of the messages' language: --lang en and QUILLPATH_LANG
// make the run's error, the unreadable script's and --check's errors English,
// naming the script; without them every byte is as it always was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/e2e_support.h"

namespace {

// The program run with QUILLPATH_LANG set to `lang` ("" leaves it unset).
CProcessResult RunWithLang(const std::string& lang, std::vector<std::string> words, const std::string& dir) {
    std::vector<std::string> envWords = {"-u", "QUILLPATH_LANG"};
    if (!lang.empty()) envWords.push_back("QUILLPATH_LANG=" + lang);
    envWords.push_back(QuillpathProgram());
    envWords.insert(envWords.end(), words.begin(), words.end());
    return RunProcess("/usr/bin/env", envWords, dir, 20);
}

TEST(LangCommand, RunErrorInEitherLanguage) {
    CTempDir dir;
    dir.Write("tri.txt", "@main(){\n  print(1);\n\n  x = 1 / 0;\n}\n");
    const std::string japanese = "0 除算が行われました:  行数=4\n";
    const std::string english = "tri.txt:4: error: division by zero\n";
    const struct {
        std::string variable;
        std::vector<std::string> words;
        std::string err;
    } cases[] = {
        {"", {"--headless", "tri.txt"}, japanese},
        {"", {"--headless", "--lang", "en", "tri.txt"}, english},
        {"", {"--lang=en", "--headless", "tri.txt"}, english},
        {"en", {"--headless", "tri.txt"}, english},
        {"en", {"--headless", "--lang", "ja", "tri.txt"}, japanese},  // the option wins
        {"ja", {"--headless", "tri.txt"}, japanese},
        {"fr", {"--headless", "tri.txt"}, japanese},  // an unknown value is ignored
    };
    for (const auto& c : cases) {
        const CProcessResult r = RunWithLang(c.variable, c.words, dir.Path());
        EXPECT_EQ(r.out, "1\n") << c.variable << " " << c.words[1];
        EXPECT_EQ(r.err, c.err) << c.variable << " " << c.words[1];
        EXPECT_EQ(r.exitCode, 1);
    }
}

TEST(LangCommand, UnreadableScriptNamesItsPathInEnglish) {
    CTempDir dir;
    const CProcessResult english = RunWithLang("", {"--headless", "--lang", "en", "missing/tri.txt"}, dir.Path());
    EXPECT_EQ(english.err, "missing/tri.txt: error: cannot read the script file\n");
    EXPECT_EQ(english.exitCode, 1);
    // Without a script the program reads test.txt, and now says so.
    const CProcessResult fallback = RunWithLang("en", {"--headless"}, dir.Path());
    EXPECT_EQ(fallback.err, "test.txt: error: cannot read the script file\n");
    const CProcessResult japanese = RunWithLang("", {"--headless", "missing/tri.txt"}, dir.Path());
    EXPECT_EQ(japanese.err, "ソースファイルが読み込めません\n");
}

TEST(LangCommand, CheckErrorsInEnglish) {
    CTempDir dir;
    dir.Write("s.txt", "@main(){\n  Draw(1);\n  x = 2 + *;\n}\n");
    const CProcessResult english = RunWithLang("", {"--lang", "en", "--check", "s.txt", "none.txt"}, dir.Path());
    EXPECT_EQ(english.out,
              "s.txt:2: error: no function named 'Draw'\n"
              "s.txt:3: error: unary operators are not supported\n"
              "none.txt: error: cannot read the script file\n");
    EXPECT_EQ(english.exitCode, 1);
    const CProcessResult japanese = RunWithLang("", {"--check", "s.txt"}, dir.Path());
    EXPECT_EQ(japanese.out, "s.txt:2: error: 文法が間違っています「Draw」\ns.txt:3: error: 一項演算子は未対応です\n");
}

// An argument's error stays on the called function's line; English alone
// adds the line of the call, and the default report is unchanged.
TEST(LangCommand, ArgumentErrorNamesTheCallInEnglishOnly) {
    CTempDir dir;
    dir.Write("a.txt", "@left(arg deg) {\n}\n@main() {\n  n = 8;\n  left(360.0 / n);\n}\n");
    const CProcessResult english = RunWithLang("", {"--headless", "--lang", "en", "a.txt"}, dir.Path());
    EXPECT_EQ(english.err, "a.txt:1: error: division by zero (in the arguments of the call on line 5)\n");
    EXPECT_EQ(english.exitCode, 1);
    const CProcessResult japanese = RunWithLang("", {"--headless", "a.txt"}, dir.Path());
    EXPECT_EQ(japanese.err, "0 除算が行われました:  行数=1\n");
}

TEST(LangCommand, UnknownLanguageIsAUsageError) {
    CTempDir dir;
    const CProcessResult r = RunWithLang("", {"--lang", "de", "x.txt"}, dir.Path());
    EXPECT_EQ(r.err, "quillpath: option --lang needs en or ja, not 'de' (try --help)\n");
    EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
