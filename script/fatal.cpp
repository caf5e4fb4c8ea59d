// fatal.cpp: composing the report of a script error.
#include "script/fatal.h"

#include <algorithm>

#include "script/codepage.h"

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
    // message is already UTF-8; only the suffix is converted from CP932. A line of 0 leaves the
    // suffix out.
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

std::string CScriptError::EnglishMessage() const {
    if (!kind) return message;
    // The two messages that quote the script put the piece between quotes.
    std::string shown(kind->english);
    // For example, with kMsgGrammarOpen and quoted "foo", the result is "no function named 'foo'".
    if (kind == &kMsgParamTypeOpen || kind == &kMsgGrammarOpen) {
        shown += quoted;
        shown += kMsgCloseBracket.english;
    }
    if (callLine > 0) shown += " (in the arguments of the call on line " + std::to_string(callLine) + ")";
    return shown;
}

std::string CScriptError::TextIn(ELanguage language, std::string_view file) const {
    // A report with a text of its own is already in English and names the program.
    if (language == ELanguage::Japanese || !kind) return Text();
    std::string shown(file);
    if (line > 0) shown += ':' + std::to_string(line);
    shown += ": error: ";
    shown += EnglishMessage();
    return shown;
}

CScriptError ScriptErrorAt(std::string_view message, std::string_view text, int32_t offset) {
    // FindMessage compares the CP932 bytes exactly. A text not in kAllMessages gets a null kind,
    // so its English report keeps the Japanese text. Nothing is quoted.
    return {Cp932ToUtf8(message), LineNumberAt(text, offset), FindMessage(message), {}};
}

std::string QuotingMessage(std::string_view messageOpen, std::string_view quoted, ETextEncoding encoding) {
    std::string shown = Cp932ToUtf8(messageOpen);
    // The fixed parts convert from CP932, and the quoted part converts by the script's own
    // encoding.
    shown += ScriptTextToUtf8(quoted, encoding);
    shown += Cp932ToUtf8(kMsgCloseBracket);
    return shown;
}

std::string MessageIn(ELanguage language, std::string_view message) {
    // Japanese skips the lookup. An English text that is no fixed message falls back to its
    // converted Japanese.
    const CMessage* fixed = language == ELanguage::English ? FindMessage(message) : nullptr;
    return fixed ? std::string(fixed->english) : Cp932ToUtf8(message);
}

std::string QuotingMessageIn(ELanguage language, std::string_view messageOpen, std::string_view quoted,
                             ETextEncoding encoding) {
    const CMessage* fixed = language == ELanguage::English ? FindMessage(messageOpen) : nullptr;
    // An unknown opening keeps the Japanese quoting message.
    if (!fixed) return QuotingMessage(messageOpen, quoted, encoding);
    std::string shown(fixed->english);
    shown += ScriptTextToUtf8(quoted, encoding);
    shown += kMsgCloseBracket.english;
    return shown;
}

CScriptError ScriptErrorQuoting(std::string_view messageOpen, std::string_view quoted, const CTextView& text,
                                int32_t offset) {
    // The quoted piece is also kept on its own in UTF-8, so EnglishMessage can rebuild the English
    // report around it.
    return {QuotingMessage(messageOpen, quoted, text.m_encoding), LineNumberAt(text.m_bytes, offset),
            FindMessage(messageOpen), ScriptTextToUtf8(quoted, text.m_encoding)};
}

CLineIndex::CLineIndex(std::string_view text) {
    // Offsets are pushed in ascending order, so the list is sorted for lower_bound.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') m_lineFeeds.push_back(static_cast<uint32_t>(i));
}

int32_t CLineIndex::LineAt(int32_t offset) const {
    // As LineNumberAt: compared unsigned, so a negative offset counts every line feed.
    const auto before = std::lower_bound(m_lineFeeds.begin(), m_lineFeeds.end(), static_cast<uint32_t>(offset));
    return 1 + static_cast<int32_t>(before - m_lineFeeds.begin());
}

void ScriptFatal(std::string_view message, std::string_view text, int32_t offset) {
    // The report is thrown by value and unwinds to whoever catches CScriptError.
    throw ScriptErrorAt(message, text, offset);
}

void ScriptFatalQuoting(std::string_view messageOpen, std::string_view quoted, const CTextView& text,
                        int32_t offset) {
    throw ScriptErrorQuoting(messageOpen, quoted, text, offset);
}
