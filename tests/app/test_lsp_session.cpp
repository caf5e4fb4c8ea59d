// quillpath --lsp driven through whole sessions by a test client: the
// checker's findings as --check gives them, hover, definitions, references,
// symbols, completion, UTF-16 positions, malformed input, and memory over
// many edits.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lsp/builtin_docs.h"
#include "tests/app/e2e_support.h"
#include "tests/app/lsp_client.h"

namespace {

using CJson = nlohmann::json;

// The URI most tests open kTree under; the numbers in kTree's comments are its 0-based lines,
// which is how every position in these tests counts lines.
constexpr const char* kUri = "file:///work/tree.qp";

// A recursive function, a global it keeps its depth in, and a local.
constexpr const char* kTree =
    "depth = 0;\n"                     // 0
    "// Draws a branch and its halves.\n"
    "@tree(arg len) {\n"               // 2
    "    depth = depth + 1;\n"         // 3
    "    if(depth < 5) {\n"            // 4
    "        tree(len / 2);\n"         // 5
    "        tree(len / 3);\n"         // 6
    "    }\n"
    "    depth = depth - 1;\n"         // 8
    "}\n"
    "@main() {\n"                      // 10
    "    tree(100);\n"                 // 11
    "}\n";

// A sanitizer keeps freed memory aside for a while to catch late uses, so
// the server's memory grows with every edit there whatever the server does.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryIsTheServers = false;
#else
// Without a sanitizer any growth in resident memory is the server's own, so the memory test holds
// it under 1024 kB; with one, that bound is skipped and the rest of the test still runs.
constexpr bool kMemoryIsTheServers = true;
#endif

// Put first in each test so the skip comes before any server is started or spoken to.
#define SKIP_WITHOUT_NATIVE_PROGRAM() \
    if (TestingOtherProgram()) GTEST_SKIP() << "only the native program serves editors"

// One-line LSP range covering characters from up to but not including to; Range(2, 1, 5) is "tree"
// in kTree's "@tree(arg len)", after the '@' at 0.
CJson Range(int line, int from, int to) {
    return {{"start", {{"line", line}, {"character", from}}}, {"end", {{"line", line}, {"character", to}}}};
}

// Keeps only each location's range, dropping the uri, in the server's order, so a result compares
// with an ordered list.
std::vector<CJson> RangesOf(const CJson& locations) {
    std::vector<CJson> ranges;
    for (const CJson& location : locations) ranges.push_back(location["range"]);
    return ranges;
}

// A diagnostic in --check's form, for comparing the two.
std::string AsCheckLine(const std::string& file, const CJson& d) {
    const std::string code = d.contains("code") ? d["code"].get<std::string>() + ": " : "";
    return file + ":" + std::to_string(d["range"]["start"]["line"].get<int>() + 1) + ": " +
           (d["severity"] == 1 ? "error" : "warning") + ": " + code + d["message"].get<std::string>() + "\n";
}

// Each script, in each language, must give the same findings over LSP as --check prints, joined
// byte for byte.
TEST(LspSession, FindingsEqualCheckForEachScript) {
    SKIP_WITHOUT_NATIVE_PROGRAM();
    const std::vector<std::string> scripts = {
        kTree,
        "@main() {\n    wait();\n    setStepSize(64, 2);\n}\n",
        "len = 110;\n@main() {\n    print(len * 0.7);\n    x = 2 * -3;\n}\n",
        "@main() {\n    if(0) {\n        print(1);\n    } else {\n        print(2);\n    }\n}\n",
        "@f(arg a) { print(a); }\n@main() {\n    x = 5;\n    f(x, 2);\n    y = 1 / 0;\n}\n",
        "@main() {\n    x = 1 != 2;\n    print(名前);\n    undefined();\n}\n",
        "@start() { }\n",
    };
    // The same word chooses both the client's locale and --check's --lang, so the two speak one
    // language.
    for (const char* locale : {"en", "ja"}) {
        CLspClient client;
        client.Initialize(locale);
        CTempDir dir;
        for (size_t i = 0; i < scripts.size(); ++i) {
            // s0.qp, s1.qp and so on are written to disk because --check reads the file; the
            // server gets the text only from the messages.
            const std::string name = std::string("s").append(std::to_string(i)).append(".qp");
            dir.Write(name, scripts[i]);
            // Opened empty, then typed in: the findings follow the text.
            const std::string uri = "file://" + dir.File(name);
            // The findings published for the empty text are read and thrown away before the change
            // is sent.
            client.Open(uri, "");
            client.DiagnosticsFor(uri);
            // A change with no range replaces the whole text, so the findings compared next are
            // those of the full script.
            client.Notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                                     {"contentChanges", {{{"text", scripts[i]}}}}});
            std::string served;
            for (const CJson& d : client.DiagnosticsFor(uri)) served += AsCheckLine(name, d);
            const CProcessResult check =
                RunQuillpath({"--check", "--lang", locale == std::string("en") ? "en" : "ja", name}, dir.Path());
            EXPECT_EQ(served, check.out) << locale << " " << name;
        }
        // A shutdown request before exit is what makes Finish report 0;
        // ExitWithoutShutdownAndEndOfInput shows 1 otherwise.
        client.Request("shutdown", nullptr);
        client.Notify("exit", nullptr);
        EXPECT_EQ(client.Finish(), 0);
    }
}

TEST(LspSession, HoverShowsEachBuiltinInTheClientsLanguage) {
    SKIP_WITHOUT_NATIVE_PROGRAM();
    std::string script = "@main() {\n";
    for (const CBuiltinDoc& doc : BuiltinDocs()) script += "    " + std::string(doc.name) + "(1);\n";
    script += "}\n";
    // "en-US" as well as "ja" is sent, so a locale with a region still counts as English.
    for (ELanguage language : {ELanguage::English, ELanguage::Japanese}) {
        CLspClient client;
        client.Initialize(language == ELanguage::English ? "en-US" : "ja");
        client.Open(kUri, script);
        int line = 1;
        for (const CBuiltinDoc& doc : BuiltinDocs()) {
            // line is read and then advanced, which is why the expected range below uses line - 1.
            const CJson hover = client.At("textDocument/hover", kUri, line++, 5)["result"];
            ASSERT_TRUE(hover.is_object()) << doc.name;
            const std::string text = hover["contents"]["value"];
            EXPECT_NE(text.find(doc.form), std::string::npos) << doc.name;
            EXPECT_NE(text.find(DocText(doc, language)), std::string::npos) << doc.name;
            EXPECT_EQ(hover["range"], Range(line - 1, 4, 4 + static_cast<int>(doc.name.size())));
        }
    }
}

TEST(LspSession, HoverOnFunctionsAndVariables) {
    SKIP_WITHOUT_NATIVE_PROGRAM();
    CLspClient client;
    client.Initialize();
    client.Open(kUri, kTree);
    // A null result, as on a brace, becomes the empty string.
    const auto hoverText = [&](int line, int character) {
        const CJson result = client.At("textDocument/hover", kUri, line, character)["result"];
        return result.is_null() ? std::string() : result["contents"]["value"].get<std::string>();
    };
    EXPECT_EQ(hoverText(11, 6), "```quillpath\n@tree(arg len)\n```\n\nDraws a branch and its halves.");
    EXPECT_NE(hoverText(3, 14).find("global variable, declared on line 1"), std::string::npos);
    EXPECT_NE(hoverText(5, 14).find("parameter of tree, line 3"), std::string::npos);
    EXPECT_EQ(hoverText(7, 4), "");  // a brace
}

TEST(LspSession, DefinitionAndReferencesInARecursiveScript) {
    SKIP_WITHOUT_NATIVE_PROGRAM();
    CLspClient client;
    client.Initialize();
    client.Open(kUri, kTree);
    const CJson treeName = Range(2, 1, 5);
    // The start, the middle and the position just past the end (12, after "tree" at 8 to 11) of a
    // name all resolve.
    for (const auto& [line, character] : std::vector<std::pair<int, int>>{{5, 9}, {6, 12}, {11, 4}}) {
        const CJson definition = client.At("textDocument/definition", kUri, line, character)["result"];
        EXPECT_EQ(definition["uri"], kUri);
        EXPECT_EQ(definition["range"], treeName) << line;
    }
    // Character 5 of "    if(" is the f of if.
    EXPECT_TRUE(client.At("textDocument/definition", kUri, 4, 5)["result"].is_null());  // if is built in

    const CJson withDeclaration = {{"context", {{"includeDeclaration", true}}}};
    // With the declaration asked for it comes first, then each call in the order of the text.
    EXPECT_EQ(RangesOf(client.At("textDocument/references", kUri, 11, 5, withDeclaration)["result"]),
              (std::vector<CJson>{treeName, Range(5, 8, 12), Range(6, 8, 12), Range(11, 4, 8)}));
    // The global from inside tree: its declaration and every use.
    EXPECT_EQ(RangesOf(client.At("textDocument/references", kUri, 8, 13, {{"context", {{"includeDeclaration", false}}}})["result"]),
              (std::vector<CJson>{Range(3, 4, 9), Range(3, 12, 17), Range(4, 7, 12), Range(8, 4, 9), Range(8, 12, 17)}));
}

TEST(LspSession, SymbolsAndCompletionInAndOutOfAFunction) {
    SKIP_WITHOUT_NATIVE_PROGRAM();
    CLspClient client;
    client.Initialize();
    client.Open(kUri, kTree);
    // Three top-level symbols in text order: the global, tree with its parameter as a child, and
    // main.
    const CJson symbols = client.Request("textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}})["result"];
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[0]["name"], "depth");
    // 13 is LSP's Variable kind and 12 its Function kind.
    EXPECT_EQ(symbols[0]["kind"], 13);
    EXPECT_EQ(symbols[1]["name"], "tree");
    EXPECT_EQ(symbols[1]["kind"], 12);
    EXPECT_EQ(symbols[1]["detail"], "(arg len)");
    EXPECT_EQ(symbols[1]["children"][0]["name"], "len");
    EXPECT_EQ(symbols[1]["range"]["end"]["line"], 9);
    EXPECT_EQ(symbols[2]["name"], "main");

    // Maps each label to its insertText; a repeated label would keep only the last item's.
    const auto labels = [&](int line, int character) {
        std::map<std::string, std::string> items;
        const CJson response = client.At("textDocument/completion", kUri, line, character);
        for (const CJson& item : response["result"]) items[item["label"]] = item["insertText"];
        return items;
    };
    // Inside tree: its parameter, the global, retValue, and functions as snippets whose ${1:...}
    // placeholders name their parameters.
    const auto inTree = labels(5, 8);
    EXPECT_EQ(inTree.at("len"), "len");
    EXPECT_EQ(inTree.at("tree"), "tree(${1:len})");
    EXPECT_EQ(inTree.at("setStepSize"), "setStepSize(${1:n})");
    EXPECT_EQ(inTree.at("depth"), "depth");
    EXPECT_EQ(inTree.count("retValue"), 1u);
    // In main, tree's parameter len is not offered but tree is.
    const auto inMain = labels(11, 4);
    EXPECT_EQ(inMain.count("len"), 0u);
    EXPECT_EQ(inMain.count("tree"), 1u);
    const auto outside = labels(0, 10);
    EXPECT_EQ(outside.count("depth"), 1u);
    EXPECT_EQ(outside.count("print"), 0u);
    EXPECT_EQ(outside.count("len"), 0u);
}

// Japanese text and a character beyond the Basic Multilingual Plane before
// the names: positions count UTF-16 units, both ways.
TEST(LspSession, PositionsOnALineWithJapaneseText) {
    SKIP_WITHOUT_NATIVE_PROGRAM();
    CLspClient client;
    client.Initialize();
    const std::string uri = "file:///work/jp.qp";
    client.Open(uri, "@main() {\n    message(かめ🐢); x = 1; print(名前, x);\n}\n");
    // "    message(かめ🐢); " is 19 units: x stands at 19, 名前 at 32.
    const CJson hover = client.At("textDocument/hover", uri, 1, 19)["result"];
    EXPECT_EQ(hover["range"], Range(1, 19, 20));
    EXPECT_NE(hover["contents"]["value"].get<std::string>().find("first stored on line 2"), std::string::npos);
    // Character 36 is the second x, after "print(名前, "; its definition is the first x.
    EXPECT_EQ(client.At("textDocument/definition", uri, 1, 36)["result"]["range"], Range(1, 19, 20));
    const CJson diagnostics = client.DiagnosticsFor(uri);
    // The only finding is the name never stored, at 32 to 34.
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0]["range"], Range(1, 32, 34));
    // An edit named in UTF-16 units: "名前" becomes "x".
    client.Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", 2}}}, {"contentChanges", {{{"range", Range(1, 32, 34)}, {"text", "x"}}}}});
    // No findings are left, so the range 32 to 34 was applied in UTF-16 units and replaced exactly
    // 名前.
    EXPECT_EQ(client.DiagnosticsFor(uri), CJson::array());
}

// A code-page script that the editor decoded as UTF-8 shows replacement
// characters; the server reads the file itself instead.
TEST(LspSession, CodePageFileReadFromItsPath) {
    SKIP_WITHOUT_NATIVE_PROGRAM();
    CTempDir dir;
    // The bytes on disk are in the code page, not UTF-8.
    dir.Write("cp.qp", "@main() {\n    print(\x96\xbc\x91\x4f);\n}\n");
    CLspClient client;
    client.Initialize();
    const std::string uri = "file://" + dir.File("cp.qp");
    // The opened text holds U+FFFD replacement characters, as an editor shows bytes that are not
    // UTF-8.
    client.Open(uri, "@main() {\n    print(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDO);\n}\n");
    const CJson diagnostics = client.DiagnosticsFor(uri);
    ASSERT_EQ(diagnostics.size(), 1u);
    // The message can only name '名前' if the server converted the file's own bytes rather than the
    // opened text.
    EXPECT_NE(diagnostics[0]["message"].get<std::string>().find("'名前'"), std::string::npos);
    // "    print(" is 10 units, and the converted two-character name spans 10 to 12.
    EXPECT_EQ(diagnostics[0]["range"], Range(1, 10, 12));
}

TEST(LspSession, MalformedInputGetsErrorsAndTheServerGoesOn) {
    SKIP_WITHOUT_NATIVE_PROGRAM();
    CLspClient client;
    // Reads the next message and gives its error code, or 0 if it has none.
    const auto errorCode = [&] {
        const CJson message = client.Receive();
        return message.contains("error") ? message["error"]["code"].get<int>() : 0;
    };
    // Any request before initialize is refused with -32002.
    EXPECT_EQ(client.Request("textDocument/hover", CJson::object())["error"]["code"], -32002);  // before initialize
    client.Initialize();
    // A body that is not JSON, and below a header without Content-Length, both give the parse
    // error -32700.
    client.SendBytes("Content-Length: 5\r\n\r\n{bad}");
    EXPECT_EQ(errorCode(), -32700);
    client.SendBytes("Content-Type: text\r\n\r\n");
    EXPECT_EQ(errorCode(), -32700);
    // "[]" is JSON but not a request object, so it gets the invalid request code -32600.
    client.SendBytes("Content-Length: 2\r\n\r\n[]");
    EXPECT_EQ(errorCode(), -32600);
    // An unknown method gets -32601.
    EXPECT_EQ(client.Request("quillpath/unknown", nullptr)["error"]["code"], -32601);
    // Neither notification gets a reply; if one did, the errorCode after the huge message would
    // read it instead.
    client.Notify("$/unknownNotification", nullptr);  // dropped without an answer
    client.Notify("textDocument/didOpen", {{"textDocument", 5}});  // likewise
    // A hundred megabytes in one message is refused, and read past.
    const std::string huge(100u << 20, 'x');
    client.Open(kUri, huge);
    EXPECT_EQ(errorCode(), -32600);
    client.Open(kUri, kTree);
    client.DiagnosticsFor(kUri);
    // The extra parameters make position a string, which is refused with -32602.
    EXPECT_EQ(client.At("textDocument/hover", kUri, 0, 0, {{"position", "x"}})["error"]["code"], -32602);
    // Past the end of a line, of the text, and before its start.
    EXPECT_EQ(client.At("textDocument/hover", kUri, 11, 999)["result"], nullptr);
    EXPECT_EQ(client.At("textDocument/hover", kUri, 999, 0)["result"], nullptr);
    // A negative line is an invalid parameter, -32602.
    EXPECT_EQ(client.At("textDocument/definition", kUri, -4, 0)["error"]["code"], -32602);
    // A document never opened gives a null result.
    EXPECT_EQ(client.At("textDocument/hover", "file:///not/open.qp", 0, 0)["result"], nullptr);
    // A change whose second part is malformed: the first part stands, and the
    // names the server knew of the old text are not used again.
    client.Notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 3}}},
                                             {"contentChanges", {{{"text", "@main() {\n    print(1);\n}\n"}},
                                                                 {{"range", Range(0, 0, 0)}, {"text", 5}}}}});
    // Character 5 of "    print(1);" is inside print, whose hover shows the first change took
    // effect.
    EXPECT_NE(client.At("textDocument/hover", kUri, 1, 5)["result"]["contents"]["value"].get<std::string>().find("print("),
              std::string::npos);
    client.Request("shutdown", nullptr);
    // After shutdown any further request gets -32600.
    EXPECT_EQ(client.Request("textDocument/hover", CJson::object())["error"]["code"], -32600);
    client.Notify("exit", nullptr);
    EXPECT_EQ(client.Finish(), 0);
}

TEST(LspSession, ExitWithoutShutdownAndEndOfInput) {
    SKIP_WITHOUT_NATIVE_PROGRAM();
    {
        CLspClient client;
        client.Initialize();
        client.Notify("exit", nullptr);
        // Exit without a shutdown makes the server end with 1.
        EXPECT_EQ(client.Finish(), 1);
    }
    CLspClient client;
    // The header promises 99 bytes but input ends sooner; the server also ends with 1.
    client.SendBytes("Content-Length: 99\r\n\r\n{\"jsonrpc\"");  // cut off by the end of input
    EXPECT_EQ(client.Finish(), 1);
}

// Typing and deleting, ten thousand times: the memory after the last edit is
// what it was after the first thousand.
TEST(LspSession, MemoryStaysFlatAcrossTenThousandEdits) {
    SKIP_WITHOUT_NATIVE_PROGRAM();
    CLspClient client;
    client.Initialize();
    client.Open(kUri, kTree);
    const CJson atStart = client.DiagnosticsFor(kUri);
    long afterThousand = 0;
    for (int i = 0; i < 10000; ++i) {
        // Even edits insert "x" at character 8 of "    depth = depth + 1;", inside the first
        // depth; odd ones delete that character again, so after each pair the text is kTree.
        const bool insert = i % 2 == 0;
        client.Notify("textDocument/didChange",
                      {{"textDocument", {{"uri", kUri}, {"version", i + 2}}},
                       {"contentChanges", {{{"range", Range(3, 8, insert ? 8 : 9)}, {"text", insert ? "x" : ""}}}}});
        // A request every hundred edits waits for the server's answer, so the client does not run
        // far ahead of it.
        if (i % 100 == 99) client.At("textDocument/hover", kUri, 3, 6);
        // The thousandth edit; resident memory measured here, after the first edits, is the
        // baseline.
        if (i == 999) afterThousand = client.ResidentKb();
    }
    // The last edit, i = 9999, carries version 10001, so these findings are those of the restored
    // text.
    EXPECT_EQ(client.DiagnosticsFor(kUri, 10001), atStart);  // every insertion was deleted again
    const long atEnd = client.ResidentKb();
    if (kMemoryIsTheServers) {
        EXPECT_LT(atEnd - afterThousand, 1024) << afterThousand << " kB then " << atEnd << " kB";
    }
    EXPECT_EQ(client.At("textDocument/hover", kUri, 11, 6)["result"]["range"], Range(11, 4, 8));
}

}  // namespace
