// The script's names as the editor features see them, the built-ins'
// documentation against the interpreter's own lists, and the checker's
// findings placed on their lines.
#include <gtest/gtest.h>

#include "exec/decode.h"
#include "expr/declarations.h"
#include "lsp/builtin_docs.h"
#include "lsp/features.h"
#include "lsp/outline.h"
#include "model/varstore.h"

namespace {

// Names of one use, in the order Names() lists them, turned into text through NameText. The tests
// compare ordered vectors, so a change in that order fails them.
std::vector<std::string> UsesOf(const CScriptOutline& outline, ENameUse use) {
    std::vector<std::string> names;
    for (const COutlineName& name : outline.Names())
        if (name.use == use) names.emplace_back(outline.NameText(name));
    return names;
}

// The comment lines right above a function become its comment, without their leading // and blank
// and joined by a newline. The trailing comment on the first line adds no second global. Uses are
// listed in text order, so square's call to itself comes before main's call.
TEST(LspOutline, ReadsFunctionsGlobalsAndUses) {
    const std::string text =
        "size = 10; // size = 99; in a comment\n"
        "// Draws a square.\n"
        "// Twice.\n"
        "@square(arg len, var tmp) {\n"
        "    message(\"call(x)\", len);\n"
        "    for(i = 0, i < 4, i = i + 1) { if(len == size) { square(len) } }\n"
        "}\n"
        "@main() { square(size); k = 2 }\n";
    const CScriptOutline outline(text);
    ASSERT_EQ(outline.Functions().size(), 2u);
    const COutlineFunction& square = outline.Functions()[0];
    EXPECT_EQ(square.name, "square");
    EXPECT_EQ(square.comment, "Draws a square.\nTwice.");
    ASSERT_EQ(square.params.size(), 2u);
    EXPECT_EQ(square.params[1].kind, "var");
    EXPECT_EQ(square.params[1].name, "tmp");
    ASSERT_EQ(outline.Globals().size(), 1u);
    EXPECT_EQ(outline.Globals()[0].expression, "10");
    // Quoted text and comments hold no names; "==" stores nothing.
    EXPECT_EQ(UsesOf(outline, ENameUse::Call),
              (std::vector<std::string>{"message", "for", "if", "square", "square"}));
    EXPECT_EQ(UsesOf(outline, ENameUse::Store), (std::vector<std::string>{"i", "i", "k"}));
    EXPECT_EQ(UsesOf(outline, ENameUse::Declaration), (std::vector<std::string>{"size"}));
    // FunctionAt gives an index into Functions(): an offset inside main's body gives 1, and offset
    // 0, in the global declaration, lies in no function and gives -1.
    EXPECT_EQ(outline.FunctionAt(static_cast<int32_t>(text.find("k = 2"))), 1);
    EXPECT_EQ(outline.FunctionAt(0), -1);
}

// A function being typed has no closing brace yet: it runs to the next
// function, which keeps its own name and body.
TEST(LspOutline, AnUnclosedFunctionEndsAtTheNext) {
    // The header lacks its ) yet still names draw, and a lone @ at the end makes a third function
    // with an empty name. print and draw remain the only calls.
    const CScriptOutline outline("@draw(arg n {\n  print(n);\n@main() { draw(3); }\n@");
    ASSERT_EQ(outline.Functions().size(), 3u);
    EXPECT_EQ(outline.Functions()[0].name, "draw");
    EXPECT_EQ(outline.Functions()[1].name, "main");
    EXPECT_EQ(outline.Functions()[2].name, "");
    EXPECT_EQ(UsesOf(outline, ENameUse::Call), (std::vector<std::string>{"print", "draw"}));
}

TEST(LspBuiltinDocs, CoverEveryBuiltinAndBuiltinName) {
    std::vector<std::string_view> keywords;
    for (int32_t i = 0; i < kBuiltinCount; ++i) keywords.push_back(KeywordOf(static_cast<EBuiltin>(i)));
    std::vector<std::string_view> documented;
    for (const CBuiltinDoc& doc : BuiltinDocs()) {
        documented.push_back(doc.name);
        EXPECT_TRUE(doc.snippet.starts_with(doc.name)) << doc.name;
        EXPECT_FALSE(doc.english.empty() || doc.japanese.empty()) << doc.name;
    }
    // Sorting both lists compares them whatever the order of BuiltinDocs. Any built-in without
    // documentation, any documented name the interpreter lacks, or a name documented twice fails
    // the comparison.
    std::sort(keywords.begin(), keywords.end());
    std::sort(documented.begin(), documented.end());
    EXPECT_EQ(documented, keywords);

    CVarTable globals;
    InstallBuiltinNames(globals);
    for (const CBuiltinGlobalDoc& doc : BuiltinGlobalDocs()) EXPECT_NE(globals.Find(doc.name), nullptr) << doc.name;
    // Equal sizes catch an installed name that has no entry in BuiltinGlobalDocs.
    EXPECT_EQ(globals.Size(), BuiltinGlobalDocs().size());
}

TEST(LspFindings, CarryCodesAndStandOnTheQuotedPiece) {
    const CDocument document(
        "@main() {\n"
        "    wait();\n"
        "    x = 1 != 2;\n"
        "    print(nothing);\n"
        "}\n");
    const std::vector<CFinding> findings = FindingsOf(document, ELanguage::English);
    // Three lines give four findings because != yields both an error and the W107 warning on line
    // index 2. Lines and characters count from 0. wait(); starts after four blanks of indent and
    // is seven characters long, so it spans 4 to 11. nothing comes after four blanks and print(,
    // so it spans 10 to 17 on line index 3.
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(findings[0].code, "W101");
    EXPECT_FALSE(findings[0].isError);
    EXPECT_TRUE(findings[0].message.starts_with("wait takes 1 argument"));
    EXPECT_EQ(findings[0].range, (CRange{{1, 4}, {1, 11}}));  // the line without its indent
    EXPECT_TRUE(findings[1].isError);
    EXPECT_EQ(findings[1].range.start.line, 2);
    EXPECT_EQ(findings[2].code, "W107");  // '!=' is both an error and a slip worth naming
    EXPECT_EQ(findings[2].range.start.line, 2);
    EXPECT_EQ(findings[3].range, (CRange{{3, 10}, {3, 17}}));  // 'nothing'
}

}  // namespace
