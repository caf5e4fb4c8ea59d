// Tests of the text scanning primitives.
//
// Every text is copied into a heap buffer of exactly its length, so that a
// scanner reading one byte past the end of its view is caught by the address
// sanitizer instead of finding a NUL there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expr/tokens.h"
#include "script/scan.h"

namespace {

// Owns a heap copy of a text with no byte beyond it, not even a NUL; View lends that buffer
// together with an encoding and is valid only while the object lives. An empty text still gets an
// allocation, of zero bytes.
class CExactText {
public:
    CExactText(std::string_view s, ETextEncoding encoding)
        : m_bytes(new char[s.size()]), m_size(s.size()), m_encoding(encoding) {
        std::copy(s.begin(), s.end(), m_bytes.get());
    }
    CTextView View() const { return {{m_bytes.get(), m_size}, m_encoding}; }

private:
    // The array form of unique_ptr frees the buffer with delete[] and also makes CExactText
    // impossible to copy.
    std::unique_ptr<char[]> m_bytes;
    size_t m_size;
    ETextEncoding m_encoding;
};

constexpr ETextEncoding kCp932 = ETextEncoding::Cp932;
constexpr ETextEncoding kUtf8 = ETextEncoding::Utf8;

// -77 is neither -1 nor any offset, so a test can tell 'not written' from 'written with a
// failure'.
constexpr int32_t kUntouched = -77;  // what an out value holds when nothing was written

// One ScanFind call. start is where the search begins; open and close are comma lists of region
// markers whose contents are skipped; alternatives makes the pattern a comma list too; result is
// the position found, counted from start, or -1; index is the number of the alternative that
// matched.
struct FindCase {
    const char* name;
    std::string_view text;
    std::string_view pattern;
    int32_t start;
    std::string_view open;
    std::string_view close;
    bool alternatives;
    int32_t result;
    int32_t index;  // kUntouched when the out index must stay as it was
    ETextEncoding encoding = kCp932;
};

constexpr std::string_view Q = "\"";

// 'offset counts from the start' searches 'a;b;c' from 2, meets ';' at byte 3 and reports 3 - 2 =
// 1. 'empty alternatives are counted' numbers ',x,,y' as 0 '', 1 x, 2 '', 3 y, finds y at 1 and
// reports index 3, while the empty ones never match. In the グ cases, グ is the UTF-8 bytes E3 82
// B0: under the code page E3 takes 82 and B0 takes the byte after it.
const FindCase kFindCases[] = {
    {"semicolon inside a literal is skipped", "a = \"x;y\"; b", ";", 0, Q, Q, false, 9, kUntouched},
    {"literal that never ends", "a = \"abc", ";", 0, Q, Q, false, -1, kUntouched},
    {"empty pattern never matches", "abc", "", 0, "", "", false, -1, kUntouched},
    {"empty text", "", ";", 0, Q, Q, false, -1, kUntouched},
    {"start at the end of the text", "a;", ";", 2, "", "", false, -1, kUntouched},
    {"failed attempt does not skip its bytes", "aab", "ab", 0, "", "", false, 1, kUntouched},
    {"text ends inside a partial match", "xa", "ab", 0, "", "", false, -1, kUntouched},
    {"offset counts from the start", "a;b;c", ";", 2, "", "", false, 1, kUntouched},
    {"no lists: quotes mean nothing", "\"a;\"", ";", 0, "", "", false, 2, kUntouched},
    {"less-or-equal before less", "a<=b", kOperatorList, 0, Q, Q, true, 1, 4},
    {"plain less", "a<b", kOperatorList, 0, Q, Q, true, 1, 7},
    {"opening parenthesis first", "(a)", kOperatorList, 0, Q, Q, true, 0, 13},
    {"operator inside quotes is skipped", "\"1+2\"*3", kOperatorList, 0, Q, Q, true, 5, 2},
    {"earlier position wins over list order", "x else {", "{,else", 0, Q, Q, true, 2, 1},
    {"brace before else", "x {else", "{,else", 0, Q, Q, true, 2, 0},
    {"list order decides at one position", "ab", "b,a", 0, "", "", true, 0, 1},
    {"empty alternatives are counted", "ay", ",x,,y", 0, "", "", true, 1, 3},
    {"no alternative found leaves the index", "abc", "x,y", 0, "", "", true, -1, kUntouched},
    {"pattern equal to the closing quote finds the region's end", "\"ab\"c", "\"", 0, Q, Q, false, 3,
     kUntouched},
    {"doubled quote closes and reopens", "\"a\"\"b\";", ";", 0, Q, Q, false, 6, kUntouched},
    {"k-th opening pairs with k-th closing (first pair)", "<<];>>;", ";", 0, "<<,[", ">>,]", false, 6,
     kUntouched},
    {"k-th opening pairs with k-th closing (second pair)", "[>>;]x;", ";", 0, "<<,[", ">>,]", false, 6,
     kUntouched},
    // Stepping rule: 0x81-0xB0 and 0xDE-0xFF carry the next byte along.
    {"lead byte 0x81 hides the byte after it", "\x81;;", ";", 0, "", "", false, 2, kUntouched},
    {"0xA1 counts as a lead byte", "\xA1;;", ";", 0, "", "", false, 2, kUntouched},
    {"0xB0 counts as a lead byte", "\xB0;;", ";", 0, "", "", false, 2, kUntouched},
    {"0xDE counts as a lead byte", "\xDE;;", ";", 0, "", "", false, 2, kUntouched},
    {"0xFF counts as a lead byte", "\xFF;;", ";", 0, "", "", false, 2, kUntouched},
    {"0x80 is a single byte", "\x80;", ";", 0, "", "", false, 1, kUntouched},
    {"half-width katakana 0xB1 is a single byte", "\xB1;", ";", 0, "", "", false, 1, kUntouched},
    {"half-width katakana 0xDD is a single byte", "\xDD;", ";", 0, "", "", false, 1, kUntouched},
    {"second byte equal to an operator is no operator", "a\x81|b", kOperatorList, 0, Q, Q, true, -1,
     kUntouched},
    {"lead byte as the last byte of the text", "ab\x81", ";", 0, Q, Q, false, -1, kUntouched},
    {"0xB0 carries the closing quote along", "\"\xB0\";x\";y", ";", 0, Q, Q, false, 6, kUntouched},
    {"0xB0 before the only closing quote: region runs to the end", "\"\xB0\";x", ";", 0, Q, Q, false, -1,
     kUntouched},
    {"lead byte on the last byte inside a literal", "\"\x81", ";", 0, Q, Q, false, -1, kUntouched},
    // UTF-8 steps one byte at a time: nothing is carried along.
    {"UTF-8: 0x81 hides nothing", "\x81;;", ";", 0, "", "", false, 1, kUntouched, kUtf8},
    {"UTF-8: 0xB0 does not carry the closing quote", "\"\xB0\";x\";y", ";", 0, Q, Q, false, 3, kUntouched,
     kUtf8},
    {"code page: the last byte of グ carries the line feed", "グ\nx", "\n", 0, "", "", false, -1, kUntouched},
    {"UTF-8: the line feed after グ is found", "グ\nx", "\n", 0, "", "", false, 3, kUntouched, kUtf8},
    {"UTF-8: operator after a name", "長さ|x", kOperatorList, 0, Q, Q, true, 6, 9, kUtf8},
};

TEST(ScanFind, TableOfCases) {
    for (const FindCase& c : kFindCases) {
        CExactText text(c.text, c.encoding);
        int32_t index = kUntouched;
        // The alternatives flag goes in as an int, 1 or 0; index starts at the sentinel so that a
        // case can demand it stays unwritten.
        const int32_t r = ScanFind(text.View(), c.pattern, c.start, c.open, c.close, c.alternatives ? 1 : 0, &index);
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

// Plain mode leaves the index alone even when the search succeeds, not only when it fails.
TEST(ScanFind, PlainModeNeverWritesTheIndex) {
    CExactText text("a;b", kCp932);
    int32_t index = kUntouched;
    EXPECT_EQ(ScanFind(text.View(), ";", 0, "", "", 0, &index), 1);
    EXPECT_EQ(index, kUntouched);
}

// One ScanFindPair call, always with { } as the skipped region. result is where the text after the
// first pattern begins, counted from start, and length runs from there to the second pattern that
// balances it; each further first pattern needs one more second pattern.
struct PairCase {
    const char* name;
    std::string_view text;
    std::string_view first;
    std::string_view second;
    int32_t start;
    int32_t result;
    int32_t length;  // kUntouched when the out length must stay as it was
    ETextEncoding encoding = kCp932;
};

// In the code page, '@グ(a)(' is @, E3, 82, B0, (, a, ), (: the name starts at 1, E3 takes 82, and
// B0 takes the first '(', so the name runs to the '(' at byte 7, length 7 - 1 = 6. In UTF-8 it
// stops at the '(' at byte 4, length 3. In '@a@b(c(' two openings need the second '(' at 6, length
// 5.
const PairCase kPairCases[] = {
    {"function header", "x=1;@fn(a){b}", "@", "(", 0, 5, 2},
    {"header inside braces is skipped", "{@no(}@yes(", "@", "(", 0, 7, 3},
    {"no first pattern", "abc(d)", "@", "(", 0, -1, kUntouched},
    {"first pattern without its second", "@abc", "@", "(", 0, -1, kUntouched},
    {"each further first pattern nests", "@a@b(c(", "@", "(", 0, 1, 5},
    {"brace region that never closes", "{@a(", "@", "(", 0, -1, kUntouched},
    {"offset counts from the start", "@a(@bc(", "@", "(", 3, 1, 2},
    // The second pattern is tested at each new position before the region
    // test and before the first-pattern test of that position.
    {"second pattern before the region test", "@ab{c}", "@", "{", 0, 1, 2},
    {"second pattern before the first-pattern test", "@@", "@", "@", 0, 1, 0},
    {"code page: 0xB0 at the end of グ carries the parenthesis", "@グ(a)(", "@", "(", 0, 1, 6},
    {"UTF-8: the name ends where its parenthesis stands", "@グ(a)(", "@", "(", 0, 1, 3, kUtf8},
};

TEST(ScanFindPair, TableOfCases) {
    for (const PairCase& c : kPairCases) {
        CExactText text(c.text, c.encoding);
        int32_t length = kUntouched;
        // The block markers are fixed to { and } here; the length stays untouched whenever the
        // result is -1.
        EXPECT_EQ(ScanFindPair(text.View(), c.first, c.second, c.start, "{", "}", &length), c.result) << c.name;
        EXPECT_EQ(length, c.length) << c.name;
    }
}

// One FindMatchingClose call: result is the absolute offset of the first opening at or after
// start, and closeAt is the offset of the closing that balances it.
struct CloseCase {
    const char* name;
    std::string_view text;
    std::string_view open;
    std::string_view close;
    int32_t start;
    int32_t result;
    int32_t closeAt;
    ETextEncoding encoding = kCp932;
};

// Offsets here are absolute: from start 3 in '{a}{b}' the block runs from 3 to 5. A closing met
// before any opening fails, which is why start 1 in the same text gives -1, -1.
const CloseCase kCloseCases[] = {
    {"nested braces", "a{b{c}d}e", "{", "}", 0, 1, 7},
    {"closing before any opening", "a}b{c}", "{", "}", 0, -1, -1},
    {"opening without closing", "{x", "{", "}", 0, -1, -1},
    {"closing brace inside a literal", "{\"}\"}", "{", "}", 0, 0, 4},
    {"a closing pattern between the start and the next opening", "{a}{b}", "{", "}", 1, -1, -1},
    {"from the start of the second block", "{a}{b}", "{", "}", 3, 3, 5},
    {"one closing short", "{{}", "{", "}", 0, -1, -1},
    {"parenthesis inside a literal", "f(\"(\", x)", "(", ")", 0, 1, 8},
    {"sibling blocks: the first one", "{a}{b}", "{", "}", 0, 0, 2},
    {"empty text", "", "{", "}", 0, -1, -1},
    {"code page: the closing brace after グ is carried along", "{グ}", "{", "}", 0, -1, -1},
    {"UTF-8: the closing brace after グ is found", "{グ}", "{", "}", 0, 0, 4, kUtf8},
};

TEST(FindMatchingClose, TableOfCases) {
    for (const CloseCase& c : kCloseCases) {
        CExactText text(c.text, c.encoding);
        int32_t closeAt = kUntouched;
        // closeAt starts at the sentinel, yet every failing case expects -1, so a failure writes
        // it too.
        EXPECT_EQ(FindMatchingClose(text.View(), c.open, c.close, c.start, &closeAt), c.result) << c.name;
        EXPECT_EQ(closeAt, c.closeAt) << c.name;
    }
}

// Wherever the block index gives an answer, it is the answer of the search.
// The texts are built from the bytes that decide where a search stands:
// quotes, braces, bytes that pair with the next one and plain ones.
TEST(CBlockIndex, AgreesWithTheSearchWhereverItAnswers) {
    // Nine bytes that move a search: braces, the quote, a plain byte, a space, three bytes the
    // code page pairs with the next one (0x82, 0xB0, 0xDE) and 0xB1, which it does not pair.
    const char alphabet[] = {'{', '}', '"', 'x', ' ', '\x82', '\xB0', '\xB1', '\xDE'};
    uint32_t seed = 12345;
    // A fixed-seed linear congruential generator, so every run tests the same texts; the shift
    // drops the low bits, which cycle fastest.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    std::vector<std::string> texts = {"", "{", "}", "a{b{c}d}e", "{\"}\"}", "\"{\" {x}", "\x82{ {x}", "{\"abc"};
    // 400 random texts of 0 to 23 bytes join the hand-picked ones above.
    for (int n = 0; n < 400; ++n) {
        std::string t;
        for (uint32_t len = next() % 24; len > 0; --len) t += alphabet[next() % sizeof alphabet];
        texts.push_back(t);
    }
    for (const ETextEncoding encoding : {kCp932, kUtf8}) {
        for (const std::string& t : texts) {
            CExactText text(t, encoding);
            const CBlockIndex index(text.View());
            // start runs up to the text's size inclusive, so a search from the very end is checked
            // too.
            for (int32_t start = 0; start <= static_cast<int32_t>(t.size()); ++start) {
                int32_t open = kUntouched, close = kUntouched;
                // Find may decline; only where it answers must it agree with FindMatchingClose on
                // { and }, in both the opening and the closing offset.
                if (!index.Find(start, open, close)) continue;
                int32_t searchedClose = kUntouched;
                EXPECT_EQ(open, FindMatchingClose(text.View(), "{", "}", start, &searchedClose))
                    << t << " @" << start;
                EXPECT_EQ(close, searchedClose) << t << " @" << start;
            }
        }
    }
}

// In this text the quote opens at byte 21 and closes at 23, so Find must decline exactly at starts
// 22 and 23 and answer at every other start from 0 to the size; starts below 0 or beyond the size
// are refused.
TEST(CBlockIndex, AnswersEverywhereOutsideLiteralsAndPairs) {
    const std::string_view t = "@f(){ while(1) { x = \"}\"; } }";
    const CBlockIndex index(CTextView{t, kCp932});
    int32_t open = 0, close = 0;
    for (int32_t start = 0; start <= static_cast<int32_t>(t.size()); ++start) {
        const bool inLiteral = start > 21 && start <= 23;
        EXPECT_EQ(index.Find(start, open, close), !inLiteral) << start;
    }
    EXPECT_FALSE(index.Find(-1, open, close));
    EXPECT_FALSE(index.Find(static_cast<int32_t>(t.size()) + 1, open, close));
}

// The six are space, tab, line feed, vertical tab, form feed and carriage return, taken from both
// ends only: 'x y' keeps its inner space.
TEST(TrimSpace, RemovesExactlyTheSixWhiteSpaceBytes) {
    EXPECT_EQ(TrimSpace(" \tx y \r\n"), "x y");
    EXPECT_EQ(TrimSpace("   "), "");
    EXPECT_EQ(TrimSpace(""), "");
    EXPECT_EQ(TrimSpace("\v\fx\v\f"), "x");
    // The full-width space and bytes from 0x80 up are not white space.
    EXPECT_EQ(TrimSpace("\x81\x40x"), "\x81\x40x");
    // 0xA0 and 0x85 are not white space either, so the bytes at both ends stay.
    EXPECT_EQ(TrimSpace("\xA0x\x85"), "\xA0x\x85");
    // TrimView goes by the view's length, not by a NUL: the leading NUL is not white space, and
    // both bytes stay.
    EXPECT_EQ(TrimView(std::string_view("\0x", 2)), std::string_view("\0x", 2));
}

// Pieces are trimmed, and the piece after the last comma is dropped when it trims to empty: ','
// gives one empty piece, '10,20,' gives two pieces and '' gives none. Quotes and parentheses do
// not protect a comma.
TEST(SplitByComma, TableOfCases) {
    using Pieces = std::vector<std::string>;
    const struct {
        std::string_view input;
        Pieces pieces;
    } cases[] = {
        {"a, b ,c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"10,20,", {"10", "20"}},
        {"", {}},
        {"  ", {}},
        {",", {""}},
        {" ,a", {"", "a"}},
        {"a, ", {"a"}},
        {"\"a,b\"", {"\"a", "b\""}},
        {"f(1, 2)", {"f(1", "2)"}},
    };
    // The list of views, filled over a list that held more pieces before,
    // and the pieces one at a time, give the same.
    std::vector<std::string_view> views = {"stale", "pieces", "left", "over"};
    // Each input is split three ways that must agree: into a vector of strings, into a reused
    // vector of views that must lose its stale entries, and by CCommaPieces stepped with Next
    // until it returns false.
    for (const auto& c : cases) {
        EXPECT_EQ(SplitByComma(c.input), c.pieces) << "input: " << c.input;
        // The views point into c.input, which outlives their use in this pass of the loop.
        SplitByComma(c.input, views);
        EXPECT_EQ(Pieces(views.begin(), views.end()), c.pieces) << "input: " << c.input;
        CCommaPieces walk(c.input);
        Pieces walked;
        std::string_view piece;
        while (walk.Next(piece)) walked.emplace_back(piece);
        EXPECT_FALSE(walk.Next(piece));  // and it stays at the end
        EXPECT_EQ(walked, c.pieces) << "input: " << c.input;
    }
}

}  // namespace
