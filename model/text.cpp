// text.cpp: the prepared text and its block index.
#include "model/text.h"

CPreparedText::CPreparedText(std::string bytes, ETextEncoding encoding) : m_encoding(encoding) {
    auto shared = std::make_shared<CShared>();
    shared->bytes = std::move(bytes);
    // The index reads the bytes after they have moved into the shared record.
    shared->blocks = CBlockIndex(CTextView{shared->bytes, encoding});
    m_shared = std::move(shared);
}

int32_t CPreparedText::FindBlock(int32_t start, int32_t* closeAt) const {
    int32_t open = -1, close = -1;
    if (m_shared && m_shared->blocks.Find(start, open, close)) {
        if (closeAt) *closeAt = close;
        return open;
    }
    // Without shared text, or where the index has no answer, the block is searched for in the text
    // itself.
    return FindMatchingClose(*this, "{", "}", start, closeAt);
}
