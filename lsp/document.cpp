// document.cpp: the open script's text, its lines, and places converted
// between byte offsets and the editor's UTF-16 positions.
#include "lsp/document.h"

#include <algorithm>

namespace {

// Bytes of the UTF-8 sequence `lead` starts; a stray byte stands alone.
int32_t SequenceBytes(unsigned char lead) {
    // The lead F0–F7 gives 4 bytes, E0–EF gives 3 and C0–DF gives 2. F8–FF, ASCII and the
    // continuation bytes 80–BF each count as 1. For example, 0xE3 gives 3.
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

// Only a four-byte sequence lies outside the Basic Multilingual Plane, and UTF-16 writes it as a
// surrogate pair.
int32_t Utf16UnitsOfLead(unsigned char lead) { return SequenceBytes(lead) == 4 ? 2 : 1; }

// Each '\n' starts a new line at the next byte. For "a\nb\n" the starts are 0, 2 and 4: three
// lines, the last one empty. This must run after every change to m_text, because every offset
// conversion reads m_lineStarts.
void CDocument::IndexLines() {
    m_lineStarts.clear();
    m_lineStarts.push_back(0);
    for (size_t i = m_text.find('\n'); i != std::string::npos; i = m_text.find('\n', i + 1))
        m_lineStarts.push_back(static_cast<int32_t>(i + 1));
}

void CDocument::Replace(std::string text) {
    m_text = std::move(text);
    IndexLines();
}

void CDocument::Edit(const CRange& range, std::string_view with) {
    // Both offsets are taken against the text before it changes. A reversed range is swapped
    // rather than rejected.
    int32_t start = OffsetOf(range.start);
    int32_t end = OffsetOf(range.end);
    if (end < start) std::swap(start, end);
    m_text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), with);
    IndexLines();
}

// A negative line maps to 0 and a line past the last maps to Size(), so callers never index out of
// range.
int32_t CDocument::LineStart(int32_t line) const {
    if (line < 0) return 0;
    if (line >= LineCount()) return Size();
    return m_lineStarts[static_cast<size_t>(line)];
}

// Up to the line feed, and before it a carriage return, which no position
// may stand after.
std::string_view CDocument::LineText(int32_t line) const {
    if (line < 0 || line >= LineCount()) return {};
    const int32_t start = LineStart(line);
    // Except on the last line, the line's text ends at its '\n', which lies one byte before the
    // next line's start.
    int32_t end = line + 1 < LineCount() ? m_lineStarts[static_cast<size_t>(line + 1)] - 1 : Size();
    if (end > start && m_text[static_cast<size_t>(end - 1)] == '\r') --end;
    return std::string_view(m_text).substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

int32_t CDocument::LineOf(int32_t offset) const {
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    return static_cast<int32_t>(after - m_lineStarts.begin()) - 1;
}

int32_t CDocument::OffsetOf(const CPosition& position) const {
    if (position.line < 0) return 0;
    if (position.line >= LineCount()) return Size();
    const std::string_view line = LineText(position.line);
    int32_t units = 0;
    size_t i = 0;
    while (i < line.size()) {
        const auto lead = static_cast<unsigned char>(line[i]);
        units += Utf16UnitsOfLead(lead);
        // The loop stops before the sequence that would pass `character`. On the line "😀x",
        // character 1 gives units 2 > 1 and stops at byte 0, the emoji's start. Character 2 moves
        // past the emoji to byte 4, then x's unit makes 3 > 2 and the loop stops at x.
        if (units > position.character) break;
        // min keeps a sequence cut short at the line's end from stepping past it.
        i = std::min(line.size(), i + static_cast<size_t>(SequenceBytes(lead)));
    }
    return LineStart(position.line) + static_cast<int32_t>(i);
}

CPosition CDocument::PositionOf(int32_t offset) const {
    offset = std::clamp(offset, 0, Size());
    const int32_t line = LineOf(offset);
    const std::string_view text = LineText(line);
    // An offset on the line's '\r' or '\n' is cut back to the end of the line's text.
    const size_t within = std::min(text.size(), static_cast<size_t>(offset - LineStart(line)));
    int32_t units = 0;
    for (size_t i = 0; i < within;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        units += Utf16UnitsOfLead(lead);
        // When offset lies inside a sequence, i overshoots `within` and the whole character is
        // counted. Byte 1 of a two-byte "é" gives character 1, the place after it.
        i += static_cast<size_t>(SequenceBytes(lead));
    }
    return {line, units};
}
