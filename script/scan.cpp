// scan.cpp: the text scanning primitives.
//
// ScanFind and ScanFindPair are the interpreter's inner loops: every statement
// executed and every expression evaluated passes through them. They work on
// the text in place, allocate nothing, and never look past the end of the view.
#include "script/scan.h"

#include <algorithm>
#include <optional>

namespace {

using Bytes = std::string_view;

inline int32_t Len(Bytes s) { return static_cast<int32_t>(s.size()); }

// How a scanner moves from one character to the next. The searches are
// instantiated once per rule, so the hot loops test no encoding.
//
// The code page: the program's own rule, which takes 0x81-0xB0 and 0xDE-0xFF
// as the first byte of a pair. It is not the Shift_JIS lead-byte set, and
// scripts rely on what it carries along (a quote after 0xB0, a line feed
// after a lead byte at the end of a comment).
struct CCodePageStep {
    static int32_t Width(unsigned char b) { return ((b >= 0x81 && b <= 0xB0) || b >= 0xDE) ? 2 : 1; }
};

// UTF-8 never puts an ASCII byte inside a multi-byte sequence, so stepping one
// byte at a time finds every delimiter where it stands.
struct CByteStep {
    static int32_t Width(unsigned char) { return 1; }
};

// Next character boundary after p; a step never leaves the text.
template <typename TStep>
inline int32_t StepFrom(Bytes text, int32_t p) {
    int32_t next = p + TStep::Width(static_cast<unsigned char>(text[p]));
    return next < Len(text) ? next : Len(text);
}

// True when the non-empty `pattern` stands in full at p.
inline bool MatchesAt(Bytes text, int32_t p, Bytes pattern) {
    if (pattern.empty() || Len(pattern) > Len(text) - p) return false;
    return text.compare(static_cast<size_t>(p), pattern.size(), pattern) == 0;
}

// The k-th comma-separated alternative of a list (empty when absent).
Bytes AlternativeAt(Bytes list, int32_t k) {
    size_t from = 0;
    for (int32_t i = 0; i < k; ++i) {
        size_t comma = list.find(',', from);
        if (comma == Bytes::npos) return {};
        from = comma + 1;
    }
    size_t comma = list.find(',', from);
    return list.substr(from, comma == Bytes::npos ? Bytes::npos : comma - from);
}

// The delimiter list that nearly every search uses, and the empty one,
// prepared once: they are constant, so every thread may share them.
const CScanList& PreparedDelimiters(Bytes list, std::optional<CScanList>& local) {
    static const CScanList quote(kQuoteList);
    static const CScanList none("");
    if (list == kQuoteList) return quote;
    if (list.empty()) return none;
    return local.emplace(list);
}

// Skips a delimited region opening at p, if one does. On return p is either
// unchanged (no region), or on the last byte of the closing delimiter. False
// when the region runs to the end of the text.
template <typename TStep>
inline bool SkipRegion(Bytes text, int32_t& p, const CScanList& open, Bytes closeList) {
    if (open.Empty()) return true;
    int32_t k = open.MatchAt(text, p);
    if (k < 0) return true;
    p += Len(open.At(k));
    Bytes close = AlternativeAt(closeList, k);
    while (p < Len(text)) {
        if (MatchesAt(text, p, close)) {
            p += Len(close) - 1;
            return true;
        }
        p = StepFrom<TStep>(text, p);
    }
    return false;
}

// The searches are written once over the stepping rule, and the public
// functions pick the rule. They are inlined into those functions: a call more
// per search cost the interpreter's loop a few percent. `matchAt(p)` gives the
// index of what matches at p, or -1; the index goes to `foundIndex`.
template <typename TStep, typename FMatch>
[[gnu::always_inline]] inline int32_t SearchForward(Bytes text, int32_t start, std::string_view openList,
                                                    std::string_view closeList, FMatch matchAt,
                                                    int32_t* foundIndex) {
    std::optional<CScanList> localOpen;
    const CScanList& open = PreparedDelimiters(openList, localOpen);
    const int32_t end = Len(text);
    int32_t p = start;
    for (;;) {
        if (p >= end) return -1;
        if (!SkipRegion<TStep>(text, p, open, closeList)) return -1;
        if (p >= end) return -1;
        const int32_t k = matchAt(p);
        if (k >= 0) {
            if (foundIndex) *foundIndex = k;
            return p - start;
        }
        p = StepFrom<TStep>(text, p);
    }
}

template <typename TStep>
[[gnu::always_inline]] inline int32_t ScanFindStepping(Bytes text, std::string_view pattern, int32_t start,
                                                       std::string_view openList, std::string_view closeList) {
    // Plain mode never writes the index.
    return SearchForward<TStep>(
        text, start, openList, closeList, [&](int32_t p) { return MatchesAt(text, p, pattern) ? 0 : -1; },
        nullptr);
}

template <typename TStep>
[[gnu::always_inline]] inline int32_t ScanFindAnyStepping(Bytes text, const CScanList& patterns, int32_t start,
                                                          std::string_view openList, std::string_view closeList,
                                                          int32_t* foundIndex) {
    return SearchForward<TStep>(
        text, start, openList, closeList, [&](int32_t p) { return patterns.MatchAt(text, p); }, foundIndex);
}

template <typename TStep>
[[gnu::always_inline]] inline int32_t ScanFindPairStepping(Bytes text, std::string_view first,
                                                           std::string_view second, int32_t start,
                                                           std::string_view openList,
                                                           std::string_view closeList,
                                                           int32_t* enclosedLength) {
    std::optional<CScanList> localOpen;
    const CScanList& open = PreparedDelimiters(openList, localOpen);
    const int32_t end = Len(text);
    int32_t p = start;
    uint8_t depth = 0;  // an 8-bit count: nesting beyond 255 wraps
    int32_t contentStart = 0;
    for (;;) {
        if (p >= end) return -1;
        if (!SkipRegion<TStep>(text, p, open, closeList)) return -1;
        if (p >= end) return -1;
        if (MatchesAt(text, p, first)) {
            ++depth;
            if (depth == 1) contentStart = p + Len(first);
        }
        p = StepFrom<TStep>(text, p);
        // The closing pattern is tested at the new position before anything
        // else looks at it.
        if (depth > 0 && MatchesAt(text, p, second)) {
            --depth;
            if (depth == 0) {
                if (enclosedLength) *enclosedLength = p - contentStart;
                return contentStart - start;
            }
        }
    }
}

}  // namespace

// ---- CScanList ------------------------------------------------------------------

CScanList::CScanList(std::string_view list) : m_list(list) {
    size_t from = 0;
    for (;;) {
        size_t comma = list.find(',', from);
        Bytes alt = list.substr(from, comma == Bytes::npos ? Bytes::npos : comma - from);
        if (!alt.empty()) m_firstBytes.set(static_cast<unsigned char>(alt[0]));
        if (m_count < kInline) m_alts[m_count] = alt;
        ++m_count;
        if (comma == Bytes::npos) break;
        from = comma + 1;
    }
    if (list.empty()) m_count = 0;
}

std::string_view CScanList::FarAlternative(int32_t i) const { return AlternativeAt(m_list, i); }

// ---- searches ------------------------------------------------------------------

int32_t ScanFind(const CTextView& text, std::string_view pattern, int32_t start, std::string_view openList,
                 std::string_view closeList, unsigned char alternatives, int32_t* foundIndex) {
    if (alternatives) {
        const CScanList patterns(pattern);
        return ScanFindAny(text, patterns, start, openList, closeList, foundIndex);
    }
    if (text.m_encoding == ETextEncoding::Utf8)
        return ScanFindStepping<CByteStep>(text.m_bytes, pattern, start, openList, closeList);
    return ScanFindStepping<CCodePageStep>(text.m_bytes, pattern, start, openList, closeList);
}

int32_t ScanFindAny(const CTextView& text, const CScanList& patterns, int32_t start, std::string_view openList,
                    std::string_view closeList, int32_t* foundIndex) {
    if (text.m_encoding == ETextEncoding::Utf8)
        return ScanFindAnyStepping<CByteStep>(text.m_bytes, patterns, start, openList, closeList, foundIndex);
    return ScanFindAnyStepping<CCodePageStep>(text.m_bytes, patterns, start, openList, closeList, foundIndex);
}

int32_t ScanFindPair(const CTextView& text, std::string_view first, std::string_view second, int32_t start,
                     std::string_view openList, std::string_view closeList, int32_t* enclosedLength) {
    if (text.m_encoding == ETextEncoding::Utf8)
        return ScanFindPairStepping<CByteStep>(text.m_bytes, first, second, start, openList, closeList,
                                               enclosedLength);
    return ScanFindPairStepping<CCodePageStep>(text.m_bytes, first, second, start, openList, closeList,
                                               enclosedLength);
}

int32_t FindMatchingClose(const CTextView& text, std::string_view open, std::string_view close,
                          int32_t start, int32_t* closeAt) {
    int32_t unbalanced = 0;
    int32_t openSearchFrom = start;   // where the next opening pattern is looked for
    int32_t closeSearchFrom = start;  // where the next closing pattern is looked for
    int32_t result = -1;
    // The next opening pattern found from openSearchFrom, kept while that
    // position does not move, so that a long run of closing patterns does
    // not search the rest of the text again for each one.
    int32_t pendingOpen = -2;
    for (;;) {
        int32_t r = ScanFind(text, close, closeSearchFrom, kQuoteList, kQuoteList, 0);
        if (r < 0) break;
        const int32_t c = closeSearchFrom + r;
        closeSearchFrom = c + Len(close);
        for (;;) {
            if (pendingOpen == -2) {
                int32_t o = ScanFind(text, open, openSearchFrom, kQuoteList, kQuoteList, 0);
                pendingOpen = o < 0 ? -1 : openSearchFrom + o;
            }
            if (pendingOpen < 0 || pendingOpen + Len(open) >= closeSearchFrom) break;
            if (result < 0) result = pendingOpen;
            openSearchFrom = pendingOpen + Len(open);
            pendingOpen = -2;
            ++unbalanced;
        }
        if (unbalanced == 0) break;
        if (--unbalanced == 0) {
            if (closeAt) *closeAt = c;
            return result;
        }
    }
    if (closeAt) *closeAt = -1;
    return -1;
}

template <typename TStep>
void CBlockIndex::Scan(Bytes text) {
    // The loop of ScanFind with the quote lists, run once over everything.
    std::optional<CScanList> unused;
    const CScanList& quote = PreparedDelimiters(kQuoteList, unused);
    const int32_t end = Len(text);
    std::vector<size_t> unmatched;  // indexes into m_braces of open "{"
    for (int32_t p = 0;; p = StepFrom<TStep>(text, p)) {
        m_scanStandsAt[static_cast<size_t>(p)] = true;
        if (p >= end || !SkipRegion<TStep>(text, p, quote, kQuoteList)) break;
        const char b = text[p];
        if (b != '{' && b != '}') continue;
        m_braces.push_back(p);
        m_closeOf.push_back(-1);
        if (b == '{') {
            unmatched.push_back(m_braces.size() - 1);
        } else if (!unmatched.empty()) {
            m_closeOf[unmatched.back()] = p;
            unmatched.pop_back();
        }
    }
}

CBlockIndex::CBlockIndex(const CTextView& text) : m_scanStandsAt(text.m_bytes.size() + 1, false) {
    if (text.m_encoding == ETextEncoding::Utf8) Scan<CByteStep>(text.m_bytes);
    else Scan<CCodePageStep>(text.m_bytes);
}

bool CBlockIndex::Find(int32_t start, int32_t& open, int32_t& close) const {
    if (start < 0 || static_cast<size_t>(start) >= m_scanStandsAt.size() ||
        !m_scanStandsAt[static_cast<size_t>(start)])
        return false;
    // A "{" is matched by the first "}" that balances it, whatever came
    // before the start; a "}" met first means there is no block.
    open = close = -1;
    const auto it = std::lower_bound(m_braces.begin(), m_braces.end(), start);
    if (it == m_braces.end()) return true;
    const size_t i = static_cast<size_t>(it - m_braces.begin());
    if (m_closeOf[i] < 0) return true;
    open = *it;
    close = m_closeOf[i];
    return true;
}

std::string_view TrimView(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && IsSpaceByte(static_cast<unsigned char>(s[b]))) ++b;
    size_t e = s.size();
    while (e > b && IsSpaceByte(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string TrimSpace(std::string_view s) { return std::string(TrimView(s)); }

bool CCommaPieces::Next(std::string_view& piece) {
    if (m_atLast) return false;
    const size_t comma = m_rest.find(',');
    if (comma == Bytes::npos) {
        // Only the piece after the last comma is dropped when empty.
        m_atLast = true;
        piece = TrimView(m_rest);
        return !piece.empty();
    }
    piece = TrimView(m_rest.substr(0, comma));
    m_rest.remove_prefix(comma + 1);
    return true;
}

void SplitByComma(std::string_view s, std::vector<std::string_view>& pieces) {
    // Clearing keeps the list's storage, so a statement run again and again
    // splits its arguments without allocating.
    pieces.clear();
    CCommaPieces walk(s);
    for (std::string_view piece; walk.Next(piece);) pieces.push_back(piece);
}

std::vector<std::string> SplitByComma(std::string_view s) {
    std::vector<std::string> pieces;
    CCommaPieces walk(s);
    for (std::string_view piece; walk.Next(piece);) pieces.emplace_back(piece);
    return pieces;
}
