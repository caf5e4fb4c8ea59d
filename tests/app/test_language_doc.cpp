// test_language_doc.cpp: the language reference (docs/language.md) cannot go
// stale: every script in it is run by the built program, and what the
// document says it prints, stops with or --check says is compared byte for
// byte. The manual page names every option of the command line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "exec/options.h"
#include "script/codepage.h"
#include "script/messages.h"

namespace {

std::string ReadSourceFile(const std::string& relative) {
    std::ifstream file(std::string(QP_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

struct CFencedBlock {
    std::string info;  // the word after the opening ```
    std::string body;  // its lines, each with its line feed
    int line = 0;      // of the opening fence, 1-based
};

std::vector<CFencedBlock> FencedBlocks(const std::string& markdown) {
    std::vector<CFencedBlock> blocks;
    std::istringstream lines(markdown);
    std::string line;
    CFencedBlock* open = nullptr;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.rfind("```", 0) == 0) {
            if (open) open = nullptr;
            else open = &blocks.emplace_back(CFencedBlock{line.substr(3), "", number});
            continue;
        }
        if (open) open->body += line + '\n';
    }
    return blocks;
}

// A script block and the block after it, which says what the program does
// with it: its standard output, its error line, or --check's lines.
TEST(LanguageDoc, EveryExampleDoesWhatTheReferenceSays) {
    const std::vector<CFencedBlock> blocks = FencedBlocks(ReadSourceFile("docs/language.md"));
    int examples = 0;
    for (size_t i = 0; i + 1 < blocks.size(); ++i) {
        if (blocks[i].info != "quillpath") continue;
        const CFencedBlock& expected = blocks[i + 1];
        SCOPED_TRACE("docs/language.md:" + std::to_string(blocks[i].line));
        CTempDir dir;
        dir.Write("example.txt", blocks[i].body);
        if (expected.info == "output") {
            const CProcessResult r = RunQuillpath({"--headless", "example.txt"}, dir.Path());
            EXPECT_EQ(r.out, expected.body);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.exitCode, 0);
        } else if (expected.info == "error") {
            const CProcessResult r = RunQuillpath({"--headless", "example.txt"}, dir.Path());
            EXPECT_EQ(r.err, expected.body);
            EXPECT_EQ(r.exitCode, 1);
        } else if (expected.info == "check") {
            const CProcessResult r = RunQuillpath({"--check", "example.txt"}, dir.Path());
            EXPECT_EQ(r.out, expected.body);
        } else {
            ADD_FAILURE() << "a script block is followed by '" << expected.info << "', not output, error or check";
        }
        ++examples;
    }
    EXPECT_GE(examples, 10);  // the extraction found the examples at all
}

// The table of errors lists every fixed message in both languages.
TEST(LanguageDoc, ListsEveryMessageInBothLanguages) {
    const std::string reference = ReadSourceFile("docs/language.md");
    for (const CMessage* message : kAllMessages) {
        EXPECT_NE(reference.find(Cp932ToUtf8(message->cp932)), std::string::npos) << message->english;
        EXPECT_NE(reference.find(message->english), std::string::npos) << message->english;
    }
}

TEST(LanguageDoc, ManualPageNamesEveryOptionAndTheReference) {
    const std::string manual = ReadSourceFile("data/quillpath.1");
    for (const COptionRow& row : OptionTable()) {
        std::string escaped;  // as the page writes it: every '-' as "\-"
        for (const char c : row.name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find(escaped), std::string::npos) << row.name;
    }
    EXPECT_NE(manual.find("QUILLPATH_LANG"), std::string::npos);
    EXPECT_NE(manual.find("share/doc/quillpath/language.md"), std::string::npos);
}

}  // namespace
