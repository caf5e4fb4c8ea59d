// text.cpp: the prepared text and its block index.
#include "script/text.h"

// The members are declared in the order m_bytes, m_encoding, m_blocks, so the index is built by
// scanning the stored string, not the moved-from argument.
CPreparedText::CPreparedText(std::string bytes, ETextEncoding encoding)
    : m_bytes(std::move(bytes)), m_encoding(encoding), m_blocks(CTextView{m_bytes, encoding}) {}

int32_t CPreparedText::FindBlock(int32_t start, int32_t* closeAt) const {
    int32_t open = -1, close = -1;
    if (m_blocks.Find(start, open, close)) {
        if (closeAt) *closeAt = close;
        return open;
    }
    // Any start the index cannot answer for is searched directly, with the same result.
    return FindMatchingClose(*this, "{", "}", start, closeAt);
}
