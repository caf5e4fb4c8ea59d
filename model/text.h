// text.h: the prepared program text, shared between all engines.
//
// Once loaded and stripped of comments the text never changes, so the run
// driver hands it around by reference-counted pointer: every call frame holds
// the same bytes, and a deep recursion costs no copies.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class CPreparedText {
public:
    CPreparedText() = default;
    explicit CPreparedText(std::string bytes)
        : m_bytes(std::make_shared<const std::string>(std::move(bytes))) {}

    std::string_view View() const { return m_bytes ? std::string_view(*m_bytes) : std::string_view(); }
    operator std::string_view() const { return View(); }
    int32_t Size() const { return static_cast<int32_t>(View().size()); }
    bool Empty() const { return View().empty(); }

private:
    std::shared_ptr<const std::string> m_bytes;
};
