// text.h: the prepared program text.
//
// Once loaded and stripped of comments the text never changes. The run
// object owns it for the whole run, so every stage, every call frame and
// every token refers to it by offset or by view, and a deep recursion costs
// no copies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CPreparedText {
public:
    CPreparedText() = default;
    explicit CPreparedText(std::string bytes) : m_bytes(std::move(bytes)) {}

    std::string_view View() const { return m_bytes; }
    operator std::string_view() const { return View(); }
    int32_t Size() const { return static_cast<int32_t>(m_bytes.size()); }
    bool Empty() const { return m_bytes.empty(); }

private:
    std::string m_bytes;
};
