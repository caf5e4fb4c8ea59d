// text.h: the prepared program text.
//
// Once loaded and stripped of comments the text never changes. The run
// object owns it for the whole run, so every stage, every call frame and
// every token refers to it by offset or by view, and a deep recursion costs
// no copies. The text carries its encoding, so that everything scanning it
// steps through it the right way. Because it never changes, where its blocks
// begin and end is worked out once, with the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/encoding.h"
#include "script/scan.h"

class CPreparedText {
public:
    CPreparedText() = default;
    // Without an encoding named, a text is in the code page, the encoding
    // every script had before UTF-8 was accepted.
    explicit CPreparedText(std::string bytes, ETextEncoding encoding = ETextEncoding::Cp932);

    std::string_view View() const { return m_bytes; }
    operator std::string_view() const { return View(); }
    operator CTextView() const { return {View(), m_encoding}; }
    ETextEncoding Encoding() const { return m_encoding; }
    int32_t Size() const { return static_cast<int32_t>(m_bytes.size()); }
    bool Empty() const { return m_bytes.empty(); }

    // FindMatchingClose(text, "{", "}", start, closeAt), looked up in the
    // block index instead of searched wherever the index knows the answer.
    int32_t FindBlock(int32_t start, int32_t* closeAt) const;

private:
    std::string m_bytes;
    ETextEncoding m_encoding = ETextEncoding::Cp932;
    CBlockIndex m_blocks;  // offsets only, so the text may move
};
