// text.h: the prepared program text, shared between all engines.
//
// Once loaded and stripped of comments the text never changes, so the run
// driver hands it around by reference-counted pointer: every call frame holds
// the same bytes, and a deep recursion costs no copies. The text carries its
// encoding, so that everything scanning it steps through it the right way.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "script/encoding.h"

class CPreparedText {
public:
    CPreparedText() = default;
    // Without an encoding named, a text is in the code page, the encoding
    // every script had before UTF-8 was accepted.
    explicit CPreparedText(std::string bytes, ETextEncoding encoding = ETextEncoding::Cp932)
        : m_bytes(std::make_shared<const std::string>(std::move(bytes))), m_encoding(encoding) {}

    std::string_view View() const { return m_bytes ? std::string_view(*m_bytes) : std::string_view(); }
    operator std::string_view() const { return View(); }
    operator CTextView() const { return {View(), m_encoding}; }
    ETextEncoding Encoding() const { return m_encoding; }
    int32_t Size() const { return static_cast<int32_t>(View().size()); }
    bool Empty() const { return View().empty(); }

private:
    std::shared_ptr<const std::string> m_bytes;
    ETextEncoding m_encoding = ETextEncoding::Cp932;
};
