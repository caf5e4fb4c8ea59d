// text.h: the prepared program text, shared between all engines.
//
// Once loaded and stripped of comments the text never changes, so the run
// driver hands it around by reference-counted pointer: every call frame holds
// the same bytes, and a deep recursion costs no copies. Because it never
// changes, where its blocks begin and end is worked out once, with the text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "script/scan.h"

class CPreparedText {
public:
    CPreparedText() = default;
    explicit CPreparedText(std::string bytes);

    std::string_view View() const { return m_shared ? std::string_view(m_shared->bytes) : std::string_view(); }
    operator std::string_view() const { return View(); }
    int32_t Size() const { return static_cast<int32_t>(View().size()); }
    bool Empty() const { return View().empty(); }

    // FindMatchingClose(text, "{", "}", start, closeAt), looked up in the
    // block index instead of searched wherever the index knows the answer.
    int32_t FindBlock(int32_t start, int32_t* closeAt) const;

private:
    struct CShared {
        std::string bytes;
        CBlockIndex blocks;
    };
    std::shared_ptr<const CShared> m_shared;
};
