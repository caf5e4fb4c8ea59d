// Places in an open script: UTF-16 positions against UTF-8 bytes, and edits.
#include <gtest/gtest.h>

#include "lsp/document.h"
#include "lsp/uri.h"

namespace {

// "あ" is three bytes and one UTF-16 unit; "🐢" four bytes and two units.
const std::string kText = "x = 1;\n// あい🐢z\r\nend";

TEST(LspDocument, PositionsCountUtf16UnitsOverUtf8Bytes) {
    const CDocument document(kText);
    ASSERT_EQ(document.LineCount(), 3);
    const int32_t line1 = 7;
    const struct {
        CPosition position;
        int32_t offset;
    } cases[] = {
        {{0, 0}, 0},
        {{1, 3}, line1 + 3},        // before "あ"
        {{1, 4}, line1 + 6},        // before "い"
        {{1, 5}, line1 + 9},        // before "🐢"
        {{1, 7}, line1 + 13},       // before "z"
        {{1, 8}, line1 + 14},       // the line's end, before "\r\n"
        {{1, 99}, line1 + 14},      // past the end of the line: cut back to it
        {{2, 3}, line1 + 16 + 3},   // the text's end
        {{9, 0}, static_cast<int32_t>(kText.size())},
        {{-1, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(document.OffsetOf(c.position), c.offset) << c.position.line << ":" << c.position.character;
        if (c.position.line >= 0 && c.position.line < 3 && c.position.character < 9) {
            EXPECT_EQ(document.PositionOf(c.offset), c.position);
        }
    }
    // Halfway through the turtle's surrogate pair is its start.
    EXPECT_EQ(document.OffsetOf({1, 6}), line1 + 9);
}

TEST(LspDocument, EditsReplaceRangesAndLines) {
    CDocument document(kText);
    document.Edit({{1, 3}, {1, 5}}, "かき\nく");
    EXPECT_EQ(document.Text(), "x = 1;\n// かき\nく🐢z\r\nend");
    EXPECT_EQ(document.LineCount(), 4);
    EXPECT_EQ(document.LineText(2), "く🐢z");
    document.Edit({{3, 0}, {99, 0}}, "");  // a range past the end stops at it
    EXPECT_EQ(document.Text(), "x = 1;\n// かき\nく🐢z\r\n");
    document.Edit({{0, 4}, {0, 0}}, "");   // start and end given the wrong way round
    EXPECT_EQ(document.Text(), "1;\n// かき\nく🐢z\r\n");
    document.Replace("");
    EXPECT_EQ(document.LineCount(), 1);
    EXPECT_EQ(document.OffsetOf({5, 5}), 0);
}

TEST(LspUri, FileUrisGivePathsAndOthersNothing) {
    EXPECT_EQ(PathOfFileUri("file:///home/a/x%20y.qp"), "/home/a/x y.qp");
    EXPECT_EQ(PathOfFileUri("file://localhost/tmp/%E3%81%82.qp"), "/tmp/あ.qp");
    EXPECT_EQ(PathOfFileUri("file:///bad%2"), std::nullopt);
    EXPECT_EQ(PathOfFileUri("file://server/share/x.qp"), std::nullopt);
    EXPECT_EQ(PathOfFileUri("untitled:Untitled-1"), std::nullopt);
}

}  // namespace
