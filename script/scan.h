// scan.h: the text scanning primitives.
//
// The interpreter keeps no syntax tree; every stage finds its way through the
// prepared text by searching for delimiters. These five functions are the only
// place that knows how string literals, delimited regions, nested pairs and
// double-byte characters are stepped over. All offsets are signed 32-bit byte
// offsets, -1 meaning "not found". The scanners read only inside the view they
// are given: the end of the view plays the part of the terminating NUL.
//
// The searching scanners take the text with its encoding, which decides how
// they step from one character to the next: in the code page by the
// program's own double-byte rule, in UTF-8 one byte at a time.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/encoding.h"

// A comma-separated list of alternatives prepared for fast testing: the
// alternatives are cut out once, and the set of their first bytes lets most
// positions be rejected with one lookup. A list the interpreter searches for
// over and over is prepared once, as a constant, and handed to ScanFindAny.
class CScanList {
public:
    explicit CScanList(std::string_view list);

    // Index (counting empty alternatives) of the first alternative that
    // matches at p, in list order, or -1. Inline: the scanners call it at
    // every position they pass.
    int32_t MatchAt(std::string_view text, int32_t p) const {
        if (!m_firstBytes.test(static_cast<unsigned char>(text[p]))) return -1;
        const size_t room = text.size() - static_cast<size_t>(p);
        for (int32_t i = 0; i < m_count; ++i) {
            const std::string_view alt = At(i);
            if (!alt.empty() && alt.size() <= room && text.compare(static_cast<size_t>(p), alt.size(), alt) == 0)
                return i;
        }
        return -1;
    }

    // The i-th alternative; lists longer than the inline part are rare.
    std::string_view At(int32_t i) const { return i < kInline ? m_alts[i] : FarAlternative(i); }

    bool Empty() const { return m_list.empty(); }

private:
    std::string_view FarAlternative(int32_t i) const;

    static constexpr int32_t kInline = 24;
    std::string_view m_list;
    std::array<std::string_view, kInline> m_alts{};
    int32_t m_count = 0;
    std::bitset<256> m_firstBytes;
};

// Forward search from `start` for `pattern` (or, when `alternatives` is not
// zero, for the first of the comma-separated alternatives in `pattern`),
// skipping regions that open with an alternative of `openList` and close with
// the matching alternative of `closeList`. Returns the offset of the match
// counted from `start`, or -1. `foundIndex` is written only on a match in
// alternatives mode.
int32_t ScanFind(const CTextView& text, std::string_view pattern, int32_t start,
                 std::string_view openList, std::string_view closeList,
                 unsigned char alternatives, int32_t* foundIndex = nullptr);

// The alternatives mode of ScanFind with a list prepared in advance.
int32_t ScanFindAny(const CTextView& text, const CScanList& patterns, int32_t start,
                    std::string_view openList, std::string_view closeList, int32_t* foundIndex);

// Search for `first` and the `second` that balances it. Returns the offset just
// after the outermost `first`, counted from `start`, or -1; `enclosedLength`
// (written only on success) is the length of the stretch up to `second`.
int32_t ScanFindPair(const CTextView& text, std::string_view first, std::string_view second,
                     int32_t start, std::string_view openList, std::string_view closeList,
                     int32_t* enclosedLength);

// Finds the first `open` at or after `start` and the `close` that balances it,
// ignoring both inside double-quoted text. Returns the absolute offset of the
// opening pattern and stores that of the closing one in `closeAt`; on failure
// both are -1.
int32_t FindMatchingClose(const CTextView& text, std::string_view open, std::string_view close,
                          int32_t start, int32_t* closeAt);

// Answers FindMatchingClose(text, "{", "}", start) from one scan of the whole
// text. Every loop, skipped branch and function header asks for the block
// after it, and a block nested n deep would otherwise be searched n times.
// A search from `start` sees the same braces as the scan from offset 0 once
// both stand at the same character boundary outside a string literal; for a
// start where the scan from 0 never stands (inside a literal, on the second
// byte of a pair, after an unterminated literal) the index does not know the
// answer and the caller searches itself.
class CBlockIndex {
public:
    CBlockIndex() = default;
    explicit CBlockIndex(const CTextView& text);

    // False when `start` is not a position the index can answer for.
    // Otherwise true, with `open` and `close` as FindMatchingClose gives them
    // (both -1 when there is no balanced block).
    bool Find(int32_t start, int32_t& open, int32_t& close) const;

private:
    template <typename TStep>
    void Scan(std::string_view text);

    std::vector<bool> m_scanStandsAt;  // the scan from 0 starts a search step here
    std::vector<int32_t> m_braces;     // offsets of the braces that scan sees
    std::vector<int32_t> m_closeOf;    // per brace: the "}" matching a "{"; else -1
};

// White space is exactly TAB, LF, VT, FF, CR and blank.
inline bool IsSpaceByte(unsigned char b) { return b == 0x20 || (b >= 0x09 && b <= 0x0D); }

// The view without leading and trailing white space (no copy).
std::string_view TrimView(std::string_view s);
std::string TrimSpace(std::string_view s);

// Splits at every comma (quotes and brackets mean nothing here); pieces are
// trimmed; an empty last piece is dropped.
std::vector<std::string> SplitByComma(std::string_view s);
// The same as views into `s`, into an existing list, reusing its storage.
void SplitByComma(std::string_view s, std::vector<std::string_view>& pieces);

// The pieces of SplitByComma one at a time, as views into the text, for a
// reader that needs only the first few of a long list.
class CCommaPieces {
public:
    explicit CCommaPieces(std::string_view s) : m_rest(s) {}
    // The next piece; false when there is none left.
    bool Next(std::string_view& piece);

private:
    std::string_view m_rest;
    bool m_atLast = false;  // m_rest holds no comma any more
};

// The double quote, used as both the opening and the closing delimiter list.
inline constexpr std::string_view kQuoteList = "\"";
