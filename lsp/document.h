// document.h: one script an editor has open, and the two ways of naming a
// place in it.
//
// The editor sends the text as UTF-8 and names places by line and UTF-16
// code unit, as every editor that speaks the protocol does; everything the
// server works out about the script is in byte offsets into that UTF-8 text.
// The document converts between the two, and applies the editor's edits,
// whole or as a replaced range.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A place as the editor names it: a 0-based line and a UTF-16 code unit
// offset within it.
struct CPosition {
    int32_t line = 0;
    int32_t character = 0;

    bool operator==(const CPosition&) const = default;
};

struct CRange {
    CPosition start;
    CPosition end;

    bool operator==(const CRange&) const = default;
};

class CDocument {
public:
    CDocument() { IndexLines(); }
    explicit CDocument(std::string text) : m_text(std::move(text)) { IndexLines(); }

    std::string_view Text() const { return m_text; }
    int32_t Size() const { return static_cast<int32_t>(m_text.size()); }
    int32_t LineCount() const { return static_cast<int32_t>(m_lineStarts.size()); }

    // The whole text replaced.
    void Replace(std::string text);
    // The text of `range` replaced by `with`; a range reaching past the end
    // of a line or of the text is cut back to it, as the protocol asks.
    void Edit(const CRange& range, std::string_view with);

    // The byte offset of `position`, cut back to its line's end and to the
    // text's end; a position inside a UTF-8 sequence's code units moves to
    // the sequence's start.
    int32_t OffsetOf(const CPosition& position) const;
    // The position of the byte offset `offset` (cut back to the text's size).
    CPosition PositionOf(int32_t offset) const;
    CRange RangeOf(int32_t start, int32_t end) const { return {PositionOf(start), PositionOf(end)}; }

    // The 0-based line holding `offset`, and a line's bytes without its line
    // end ("\n" or "\r\n").
    int32_t LineOf(int32_t offset) const;
    int32_t LineStart(int32_t line) const;
    std::string_view LineText(int32_t line) const;

private:
    void IndexLines();

    std::string m_text;
    std::vector<int32_t> m_lineStarts;  // the first byte of each line; always one at least
};

// The UTF-16 code units of one UTF-8 sequence that starts with `lead`: two
// for a four-byte sequence, one for any other (a byte that starts no valid
// sequence counts as one unit, as an editor shows it as one replacement
// character).
int32_t Utf16UnitsOfLead(unsigned char lead);
