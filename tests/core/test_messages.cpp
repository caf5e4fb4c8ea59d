// test_messages.cpp: every fixed message in both languages, each raised by a
// script that reaches it, so that the English report cannot lose track of
// which message a run stopped on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "script/codepage.h"
#include "script/fatal.h"
#include "script/messages.h"
#include "test_support.h"

namespace {

// Walks the whole message table: a failed insert (second is false) means two messages share a
// CP932 or an English text, and FindMessage, given an entry's CP932 text, must return that entry's
// own address, which only distinct texts make certain.
TEST(Messages, EveryMessageIsListedOnceWithDistinctTexts) {
    std::set<std::string_view> japanese;
    std::set<std::string_view> english;
    for (const CMessage* message : kAllMessages) {
        // The CP932 bytes are converted to UTF-8 only so that a failure's output is readable; the
        // set itself holds the raw bytes.
        EXPECT_TRUE(japanese.insert(message->cp932).second) << Cp932ToUtf8(message->cp932);
        EXPECT_TRUE(english.insert(message->english).second) << message->english;
        EXPECT_EQ(FindMessage(message->cp932), message);
        // Each English byte must be below 0x80, so English texts are plain ASCII; the cast keeps a
        // byte of 0x80 or more from reading as negative where char is signed.
        for (const char c : message->english) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << message->english;
    }
    // A text that matches no entry gives nullptr, not some nearby entry.
    EXPECT_EQ(FindMessage("no such message"), nullptr);
}

// Each reachable message, raised by a script, in the default report and in
// the English one.
TEST(Messages, EachReachableMessageReportsInBothLanguages) {
    // Each case pairs a script with its two expected reports: the default one ends with the line
    // number after 行数=, and the English one starts with the path handed to TextIn, then the line,
    // then 'error:'.
    const struct {
        const char* script;
        const char* japanese;
        const char* english;
    } cases[] = {
        {"@main(x) {\n}", "引数の型が間違っています「x」:  行数=1",
         "t.txt:1: error: a parameter is not declared 'arg NAME' or 'var NAME': 'x'"},
        {"@main(arg a {\n}", ") が見つかりません:  行数=1", "t.txt:1: error: no ')' ends the function's parameters"},
        {"@main() {\n", "関数の { } の数が間違っています:  行数=1",
         "t.txt:1: error: the function's braces { } do not match"},
        {"junk\n@main() {\n}", "文法が間違っています:  行数=1", "t.txt:1: error: grammar error"},
        {"@main() {\nwhile(1) x=1;\n}", "文法が間違っています:  行数=2", "t.txt:2: error: grammar error"},
        {"@main() {\nfoo();\n}", "文法が間違っています「foo」:  行数=2", "t.txt:2: error: no function named 'foo'"},
        {"@f() {\n}", "文法が間違っています「main」:  行数=1", "t.txt:1: error: no function named 'main'"},
        {"x = 1\n@main() {\n}", "セミコロン ; がありません:  行数=1",
         "t.txt:1: error: no ';' ends this assignment or declaration"},
        {"@main() {\nx = 1 != 2;\n}", "一項演算子は未対応です:  行数=2",
         "t.txt:2: error: unary operators are not supported"},
        {"@main() {\nx = 1 / 0;\n}", "0 除算が行われました:  行数=2", "t.txt:2: error: division by zero"},
        {"@main() {\nx = (1;\n}", "計算式が間違っています:  行数=2", "t.txt:2: error: malformed expression"},
        {"@main() {\nif(0) x=1;\n}", "{} のペアが見つかりません「:  行数=2",
         "t.txt:2: error: no { } block found to skip"},
        {"@main() {\nx;\n}", "構文が間違っています:  行数=2",
         "t.txt:2: error: syntax error: a statement needs '=' or '('"},
        {"@main() {\nprint(1;\n}", "括弧 ) がありません:  行数=2",
         "t.txt:2: error: no ')' closes this statement's '('"},
        {"@main() {\nif() {\n}\n}", "IF のパラメーター構文が間違っています:  行数=2",
         "t.txt:2: error: if needs a condition"},
        {"@main() {\nfor(i=0) {\n}\n}", "for 文の引数の指定が間違っています:  行数=2",
         "t.txt:2: error: for needs three arguments"},
        {"@main() {\nfor(i, i<1, i=i+1) {\n}\n}", "for 文の第 1 引数にはイコールが必要です:  行数=2",
         "t.txt:2: error: the first argument of for needs '='"},
        {"@main() {\nfor(i=0, i<1, i) {\n}\n}", "for 文の第 3 引数にはイコールが必要です:  行数=2",
         "t.txt:2: error: the third argument of for needs '='"},
        {"@main() {\nwhile() {\n}\n}", "while の引数が必要です:  行数=2", "t.txt:2: error: while needs a condition"},
        {"@main() {\nbreak()\n}", "終了できるループがありません:  行数=2",
         "t.txt:2: error: break() outside a loop of this function"},
        {"@main() {\njoyGetKeyCode(b)\n}", "joyGetPos の引数が必要です:  行数=2",
         "t.txt:2: error: joyGetKeyCode needs two arguments"},
        {"@f() {\nf();\n}\n@main() {\nf();\n}", "関数の呼び出しが深すぎます:  行数=2",
         "t.txt:2: error: calls nested too deep (more than 100,000)"},
        // Reported at the called function's "{"; English also names the call.
        {"@left(arg deg) {\n}\n@main() {\nn = 0;\nleft(360.0 / n);\n}", "0 除算が行われました:  行数=1",
         "t.txt:1: error: division by zero (in the arguments of the call on line 5)"},
    };
    // A fresh run and capturing host for each case, so no function, global or output of one script
    // can reach the next.
    for (const auto& c : cases) {
        CScriptRun run;
        qptest::CCaptureHost host;
        run.SetHost(host);
        const std::optional<CScriptError> error = run.RunText(c.script, "");
        ASSERT_TRUE(error) << c.script;
        // Text() and TextIn(Japanese, path) must give the same string: the Japanese report takes
        // no path, as its expected text holds no 't.txt'.
        EXPECT_EQ(error->Text(), c.japanese) << c.script;
        EXPECT_EQ(error->TextIn(ELanguage::Japanese, "t.txt"), c.japanese) << c.script;
        EXPECT_EQ(error->TextIn(ELanguage::English, "t.txt"), c.english) << c.script;
    }
}

// A file that cannot be read has no line yet, so neither report has one: the English one is the
// path, a colon and the message.
TEST(Messages, UnreadableScriptNamesItsPathInEnglish) {
    CScriptRun run;
    const std::optional<CScriptError> error = run.RunFile("/nonexistent/dir/tri.txt", "");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Text(), "ソースファイルが読み込めません");
    EXPECT_EQ(error->TextIn(ELanguage::English, "/nonexistent/dir/tri.txt"),
              "/nonexistent/dir/tri.txt: error: cannot read the script file");
}

TEST(Messages, QuotedScriptTextIsUtf8InEnglishToo) {
    // 関数 in CP932: the quoted name is converted in both reports.
    CScriptRun run;
    const std::optional<CScriptError> error = run.RunText("@main() {\n\x8A\xD6\x90\x94();\n}", "");
    ASSERT_TRUE(error);
    // The CP932 name inside 「」 comes out as UTF-8 in the default report as well as in the English
    // one, so both compare against UTF-8 literals.
    EXPECT_EQ(error->Text(), "文法が間違っています「関数」:  行数=2");
    EXPECT_EQ(error->TextIn(ELanguage::English, "s.txt"), "s.txt:2: error: no function named '関数'");
}

TEST(Messages, ReportWithATextOfItsOwnKeepsIt) {
    // A report built straight from a text that no table entry holds, with 0 as its second value:
    // TextIn gives that text back with no path or line in front.
    const CScriptError stopped{"quillpath: the script stopped: out of memory", 0};
    EXPECT_EQ(stopped.TextIn(ELanguage::English, "s.txt"), "quillpath: the script stopped: out of memory");
}

}  // namespace
