// Tests of the command-line rule: options, script path and main's argument
// string.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exec/cmdline.h"
#include "exec/options.h"
#include "quillpath_version.h"

namespace {

// Describes one successful parse: the words after the program name and every field
// ParseCommandLine must produce. speed and encoding have defaults, so most rows leave them at -1
// and Auto.
struct CRunCase {
    // The generator at the end of the instantiation uses this as the test's name, so each one must
    // be unique and made only of letters, digits and underscores.
    const char* name;
    std::vector<std::string_view> words;
    std::string sourcePath;
    // main's arguments arrive as one string with a comma after each word: "1", "2", "3" gives
    // "1,2,3,", and one empty word gives ",".
    std::string args;
    bool headless;
    // Every row without --ticks expects -1 here.
    int64_t ticks;
    std::string png;
    // -1 where no --speed is given; "max" gives kFullSpeed.
    int32_t speed = -1;
    EEncodingChoice encoding = EEncodingChoice::Auto;
};

class CommandLineRun : public testing::TestWithParam<CRunCase> {};

// Asserts the Run action first, so a failed parse prints its error text and stops before the field
// checks.
TEST_P(CommandLineRun, GivesScriptArgumentsAndOptions) {
    const CRunCase& c = GetParam();
    const CCommandLine line = ParseCommandLine(c.words);
    ASSERT_EQ(line.m_action, ECommandAction::Run) << line.m_error;
    EXPECT_EQ(line.m_sourcePath, c.sourcePath);
    EXPECT_EQ(line.m_args, c.args);
    EXPECT_EQ(line.m_headless, c.headless);
    EXPECT_EQ(line.m_ticks, c.ticks);
    EXPECT_EQ(line.m_pngPath, c.png);
    EXPECT_EQ(line.m_speed, c.speed);
    EXPECT_EQ(line.m_encoding, c.encoding);
}

// The rows cover several rules. test.txt is taken when no script is named. Words after the script
// path are arguments even when they look like options. -- ends options, and a lone - is a script
// path. In the option=value form only the first '=' splits (a=b.png). The largest values accepted
// are 2147483647 for ticks and 1000 for speed. --default-script gives way to a named script, and a
// later --encoding overrides an earlier one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRun,
    testing::Values(
        CRunCase{"NoWords", {}, "test.txt", "", false, -1, ""},
        CRunCase{"ScriptOnly", {"s.txt"}, "s.txt", "", false, -1, ""},
        CRunCase{"ThreeWords", {"s.txt", "1", "2", "3"}, "s.txt", "1,2,3,", false, -1, ""},
        CRunCase{"EmptyWordGivesComma", {"s.txt", ""}, "s.txt", ",", false, -1, ""},
        CRunCase{"BlanksKept", {"s.txt", "1 + 2"}, "s.txt", "1 + 2,", false, -1, ""},
        CRunCase{"CommaInsideWordKept", {"s.txt", "a,b"}, "s.txt", "a,b,", false, -1, ""},
        CRunCase{"OptionLikeWordsAfterScriptAreArguments",
                 {"s.txt", "--headless", "--ticks", "x", "--", "-v"},
                 "s.txt", "--headless,--ticks,x,--,-v,", false, -1, ""},
        CRunCase{"DoubleDashEndsOptions", {"--", "--odd.txt", "1"}, "--odd.txt", "1,", false, -1,
                 ""},
        CRunCase{"DoubleDashAloneKeepsDefault", {"--headless", "--"}, "test.txt", "", true, -1,
                 ""},
        CRunCase{"LoneDashIsAScript", {"-", "a"}, "-", "a,", false, -1, ""},
        CRunCase{"AllOptions",
                 {"--headless", "--ticks", "250", "--png", "out.png", "s.txt", "10", "20"},
                 "s.txt", "10,20,", true, 250, "out.png"},
        CRunCase{"OptionValuesAfterEquals", {"--ticks=7", "--png=a=b.png", "--headless", "s.txt"},
                 "s.txt", "", true, 7, "a=b.png"},
        CRunCase{"PngValueMayLookLikeAnOption", {"--png", "--x.png"}, "test.txt", "", false, -1,
                 "--x.png"},
        CRunCase{"LargestTickCount", {"--headless", "--ticks", "2147483647"}, "test.txt", "",
                 true, 2147483647, ""},
        CRunCase{"FullSpeedWithTicks", {"--speed", "max", "--ticks", "5", "s.txt"}, "s.txt", "",
                 false, 5, "", kFullSpeed},
        CRunCase{"LargestSpeed", {"--speed=1000", "s.txt"}, "s.txt", "", false, -1,
                 "", 1000},
        CRunCase{"EncodingUtf8", {"--encoding", "utf-8", "s.txt"}, "s.txt", "", false, -1, "",
                 -1, EEncodingChoice::Utf8},
        CRunCase{"EncodingCp932AfterEquals", {"--encoding=cp932", "s.txt"}, "s.txt", "", false, -1,
                 "", -1, EEncodingChoice::Cp932},
        // The menu entry's fallback, and the file manager's script after it.
        CRunCase{"DefaultScriptWhenNoneNamed", {"--default-script", "/x/spiral.txt"},
                 "/x/spiral.txt", "", false, -1, ""},
        CRunCase{"NamedScriptOverDefault", {"--default-script", "/x/spiral.txt", "s.txt"}, "s.txt",
                 "", false, -1, ""},
        CRunCase{"EncodingAutoLastOneWins", {"--encoding=cp932", "--encoding", "auto"}, "test.txt",
                 "", false, -1, "", -1, EEncodingChoice::Auto}),
    [](const testing::TestParamInfo<CRunCase>& info) { return std::string(info.param.name); });

struct CErrorCase {
    const char* name;
    std::vector<std::string_view> words;
    // Matched as a substring, so the rest of the wording stays free.
    std::string_view mentions;  // the error line must name the culprit
};

class CommandLineError : public testing::TestWithParam<CErrorCase> {};

// Every error must be a single line, begin with "quillpath: ", and quote its culprit.
TEST_P(CommandLineError, IsOneLineNamingTheProblem) {
    const CErrorCase& c = GetParam();
    const CCommandLine line = ParseCommandLine(c.words);
    ASSERT_EQ(line.m_action, ECommandAction::Error);
    EXPECT_NE(line.m_error.find(c.mentions), std::string::npos) << line.m_error;
    EXPECT_EQ(line.m_error.find('\n'), std::string::npos);
    EXPECT_EQ(line.m_error.rfind("quillpath: ", 0), 0u) << line.m_error;
}

// The rows cover unknown options and missing, empty or malformed values: ticks of 0, -5 or
// 2147483648 fail, as do speeds of 0, 1001 or a word other than max. They also cover flags given a
// value, encoding names that must match exactly, and options that --check, --watch, --lsp or
// --headless refuse. Control bytes come back as \xHH escapes, so "--\n\n" is quoted as
// '--\x0A\x0A'.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineError,
    testing::Values(CErrorCase{"UnknownLongOption", {"--fast", "s.txt"}, "'--fast'"},
                    CErrorCase{"UnknownShortOption", {"-x", "s.txt"}, "'-x'"},
                    CErrorCase{"TicksMissing", {"--ticks"}, "--ticks"},
                    CErrorCase{"TicksNotANumber", {"--ticks", "ten", "s.txt"}, "'ten'"},
                    CErrorCase{"TicksTrailingLetters", {"--ticks=10x"}, "'10x'"},
                    CErrorCase{"TicksZero", {"--ticks", "0"}, "'0'"},
                    CErrorCase{"TicksNegative", {"--ticks", "-5"}, "'-5'"},
                    CErrorCase{"TicksTooLarge", {"--ticks", "2147483648"}, "'2147483648'"},
                    CErrorCase{"TicksEmpty", {"--ticks="}, "--ticks"},
                    CErrorCase{"TicksWithoutHeadless", {"--ticks", "5", "s.txt"},
                               "--headless or --speed"},
                    CErrorCase{"SpeedZero", {"--speed", "0"}, "'0'"},
                    CErrorCase{"SpeedTooLarge", {"--speed", "1001"}, "'1001'"},
                    CErrorCase{"SpeedWord", {"--speed=fast"}, "'fast'"},
                    CErrorCase{"SpeedMissing", {"--speed"}, "--speed"},
                    CErrorCase{"SpeedWithHeadless", {"--headless", "--speed", "2"}, "--headless"},
                    CErrorCase{"PngMissing", {"--png"}, "--png"},
                    CErrorCase{"PngEmpty", {"--png="}, "--png"},
                    CErrorCase{"FlagWithValue", {"--headless=yes"}, "--headless"},
                    CErrorCase{"EncodingUnknown", {"--encoding", "sjis", "s.txt"}, "'sjis'"},
                    CErrorCase{"EncodingNamesAreExact", {"--encoding=UTF-8"}, "'UTF-8'"},
                    CErrorCase{"EncodingEmpty", {"--encoding="}, "''"},
                    CErrorCase{"EncodingMissing", {"--encoding"}, "--encoding"},
                    // Control bytes in a quoted word are shown, not sent: the
                    // line stays one line (a fuzzer's finding).
                    CErrorCase{"OptionWithLineFeeds", {"--\n\n"}, "'--\\x0A\\x0A'"},
                    CErrorCase{"TicksWithEscape", {"--ticks=\x1B[2J"}, "'\\x1B[2J'"},
                    // --check runs nothing: options about a run are refused.
                    CErrorCase{"CheckWithHeadless", {"--check", "--headless", "s.txt"}, "--headless"},
                    CErrorCase{"CheckWithTicks", {"--ticks=5", "--check", "--headless"}, "--check"},
                    CErrorCase{"CheckWithSpeed", {"--speed", "2", "--check"}, "--speed"},
                    CErrorCase{"CheckWithPng", {"--check", "--png", "a.png", "s.txt"}, "--png"},
                    CErrorCase{"WatchWithHeadless", {"--watch", "--headless", "s.txt"}, "--headless"},
                    CErrorCase{"CheckWithWatch", {"--check", "--watch", "s.txt"}, "--watch"},
                    CErrorCase{"StrictWithoutCheck", {"--strict", "s.txt"}, "--check"},
                    CErrorCase{"CheckWithValue", {"--check=yes"}, "--check"},
                    // --lsp takes its scripts from the editor.
                    CErrorCase{"LspWithCheck", {"--lsp", "--check"}, "--check"},
                    CErrorCase{"LspWithHeadless", {"--headless", "--lsp"}, "--headless"}),
    [](const testing::TestParamInfo<CErrorCase>& info) { return std::string(info.param.name); });

// When several options do not go together, one message names the first
// problem, in a fixed order: --strict and --check before the run's options.
TEST(CommandLine, ConflictMessagesInTheirOrder) {
    // Each row conflicts in more than one way, and the message names the first problem in the
    // fixed order. With --check, --png, --speed and --ticks, it is --ticks that is named, not
    // --speed. "-h=1" shows a flag given a value, and "--=x" an unknown option.
    const std::pair<std::vector<std::string_view>, std::string> cases[] = {
        {{"--strict", "--ticks", "5"}, "option --strict needs --check"},
        {{"--strict", "--speed", "2", "--headless"}, "option --strict needs --check"},
        {{"--ticks", "5", "--check"}, "option --check runs nothing and does not go with --ticks"},
        {{"--check", "--png", "x", "--speed", "2", "--ticks", "3"},
         "option --check runs nothing and does not go with --ticks"},
        {{"--check", "--png", "x", "--speed=max"}, "option --check runs nothing and does not go with --speed"},
        {{"--ticks", "5", "--png", "a.png"}, "option --ticks needs --headless or --speed"},
        {{"--ticks", "5", "--speed", "2", "--headless"}, "option --speed is for the window, not for --headless"},
        {{"-h=1"}, "option -h takes no value"},
        {{"--=x"}, "unknown option '--=x'"},
    };
    // Each message is wrapped as "quillpath: " + message + " (try --help)".
    for (const auto& [words, message] : cases)
        EXPECT_EQ(ParseCommandLine(words).m_error, "quillpath: " + message + " (try --help)");
}

// A rule naming an option that has no row would never fire: every name a
// row's conflicts mention is an option of the table.
TEST(CommandLine, ConflictsNameOptionsOfTheTable) {
    // needsOneOf and refuses hold option names separated by spaces, and FindOption must find each
    // one. A row refuses something exactly when it has a refusal message.
    for (const COptionRow& row : OptionTable()) {
        for (std::string_view names : {row.needsOneOf, row.refuses}) {
            while (!names.empty()) {
                // find gives npos for the last name, and substr then takes the rest of the view.
                const std::string_view name = names.substr(0, names.find(' '));
                EXPECT_NE(FindOption(name), nullptr) << row.name << " names " << name;
                // min keeps the removal within the view, since name.size() + 1 would pass its end
                // after the last name.
                names.remove_prefix(std::min(names.size(), name.size() + 1));
            }
        }
        EXPECT_EQ(row.refuses.empty(), row.refusal.empty()) << row.name;
    }
}

// The help's two columns, an option too wide for the first one, and text
// going on over several lines.
TEST(CommandLine, HelpListsTheOptionsInTwoColumns) {
    // Each fragment includes the newline before it and the indentation after, so the 15-column
    // first column and the wrapped lines indented to it are checked exactly. "--encoding E" is too
    // wide for the column, so its text starts on the next line.
    const std::string help = UsageText();
    for (const char* lines : {
             "\n  --headless   run without a window, on a virtual clock: wait(n) returns at\n"
             "               once and the turtle takes one step per 10 ms of waiting\n",
             "\n  --encoding E\n               how SCRIPT is read: auto (the default), cp932 or utf-8;\n",
             "\n  --strict     with --check: warnings fail the check too\n"
             "  --help       show this help and exit\n",
             "\n  --           end of options: the next word is the script\n\nExit codes:",
         }) {
        EXPECT_NE(help.find(lines), std::string::npos) << lines;
    }
    // The help shows no "-h " entry, although the parser accepts -h.
    EXPECT_EQ(help.find("-h "), std::string::npos);
}

// --help and --version give their own action even with wrong words before or after them, such as
// --bogus, but only when they come before the script path.
TEST(CommandLine, HelpAndVersionWinOverLaterWords) {
    EXPECT_EQ(ParseCommandLine({"--headless", "--help", "--bogus"}).m_action,
              ECommandAction::Help);
    EXPECT_EQ(ParseCommandLine({"-h"}).m_action, ECommandAction::Help);
    EXPECT_EQ(ParseCommandLine({"--version", "s.txt"}).m_action, ECommandAction::Version);
    // After the script path they are the script's words.
    EXPECT_EQ(ParseCommandLine({"s.txt", "--help"}).m_args, "--help,");
}

// With --check every word after the options is a script; none means the
// script a run would take.
TEST(CommandLine, CheckTakesEveryWordAsAScript) {
    // After the first path, options have ended, so "--" and "b c.txt" both become paths. A -- that
    // comes before any path ends the options and is not kept, as the next check shows.
    const CCommandLine line = ParseCommandLine({"--check", "--strict", "--encoding=utf-8", "a.txt", "--", "b c.txt"});
    ASSERT_EQ(line.m_action, ECommandAction::Run) << line.m_error;
    EXPECT_TRUE(line.m_check);
    EXPECT_TRUE(line.m_strict);
    EXPECT_EQ(line.m_encoding, EEncodingChoice::Utf8);
    EXPECT_EQ(line.m_checkPaths, (std::vector<std::string>{"a.txt", "--", "b c.txt"}));
    EXPECT_EQ(ParseCommandLine({"--check", "--", "-x.txt"}).m_checkPaths, std::vector<std::string>{"-x.txt"});
    // With no path given, --check takes test.txt, the same default as a run.
    EXPECT_EQ(ParseCommandLine({"--check"}).m_checkPaths, std::vector<std::string>{"test.txt"});
}

TEST(CommandLine, VersionTextNamesProgramAndVersion) {
    EXPECT_EQ(VersionText(), std::string("quillpath ") + QP_VERSION + "\n");
}

// The argc/argv form drops argv[0]. An empty word still gets its comma, so "" and "x y" make ",x
// y,".
TEST(CommandLine, ArgvFormSkipsProgramName) {
    const char* argv[] = {"/usr/bin/quillpath", "--headless", "s.txt", "", "x y"};
    const CCommandLine line = ParseCommandLine(5, argv);
    EXPECT_TRUE(line.m_headless);
    EXPECT_EQ(line.m_sourcePath, "s.txt");
    EXPECT_EQ(line.m_args, ",x y,");
}

}  // namespace
