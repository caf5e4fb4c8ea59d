// fatal.cpp: composing the report of a script error.
#include "script/fatal.h"

#include "script/codepage.h"
#include "script/messages.h"

int32_t LineNumberAt(std::string_view text, int32_t offset) {
    // Compared unsigned: a negative offset counts every line feed.
    size_t limit = static_cast<uint32_t>(offset);
    if (limit > text.size()) limit = text.size();
    int32_t line = 1;
    for (size_t i = 0; i < limit; ++i)
        if (text[i] == '\n') ++line;
    return line;
}

std::string CScriptError::Text() const {
    std::string shown = message;
    if (line > 0) {
        shown += Cp932ToUtf8(kMsgLineSuffix);
        shown += std::to_string(line);
    }
    return shown;
}

std::string FormatFatalText(std::string_view message, std::string_view text, int32_t offset) {
    return ScriptErrorAt(message, text, offset).Text();
}

CScriptError ScriptErrorAt(std::string_view message, std::string_view text, int32_t offset) {
    return {Cp932ToUtf8(message), LineNumberAt(text, offset)};
}

CScriptError ScriptErrorQuoting(std::string_view messageOpen, std::string_view quoted, const CTextView& text,
                                int32_t offset) {
    std::string shown = Cp932ToUtf8(messageOpen);
    shown += ScriptTextToUtf8(quoted, text.m_encoding);
    shown += Cp932ToUtf8(kMsgCloseBracket);
    return {std::move(shown), LineNumberAt(text.m_bytes, offset)};
}

void ScriptFatal(std::string_view message, std::string_view text, int32_t offset) {
    throw ScriptErrorAt(message, text, offset);
}

void ScriptFatalQuoting(std::string_view messageOpen, std::string_view quoted, const CTextView& text,
                        int32_t offset) {
    throw ScriptErrorQuoting(messageOpen, quoted, text, offset);
}
