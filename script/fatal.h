// fatal.h: the report of an error in a script.
//
// Every script error ends the run. The core throws the report as a
// CScriptError, which unwinds to the run's entry point and is handed to the
// caller there; the program decides how to show it (standard error, a message
// box) and with which exit code to end, and a test simply looks at it.
//
// The fixed messages are kept in CP932 (messages.h); a report is made UTF-8
// as it is thrown, quoted script text by the encoding of its script, so the
// caller only ever sees UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/encoding.h"
#include "script/messages.h"

struct CScriptError {
    CScriptError(std::string message, int32_t line, const CMessage* kind = nullptr, std::string quoted = {})
        : message(std::move(message)), line(line), kind(kind), quoted(std::move(quoted)) {}

    std::string message;  // UTF-8, Japanese
    int32_t line = 0;     // 1-based; 0 when the report names no line (unreadable file)
    // Which fixed message this is (null for a report with a text of its own,
    // such as running out of memory), and for a message that quotes the
    // script, the quoted piece in UTF-8: what the English report is made of.
    const CMessage* kind = nullptr;
    std::string quoted;
    // An error met while a call's arguments are worked out is reported at the
    // called function's "{", the line scripts have always seen; the English
    // report also names the line of the call that passed them (0: no call).
    int32_t callLine = 0;

    // The text the user sees, in UTF-8: the message, then ":  行数=" and the
    // line when there is one.
    std::string Text() const;

    // The message alone in English (a report with a text of its own keeps it).
    std::string EnglishMessage() const;

    // The report in `language`: Text() in Japanese; in English, a compiler's
    // line naming the script, `FILE:LINE: error: MESSAGE` (`FILE: error:
    // MESSAGE` without a line); a report with a text of its own as it stands.
    std::string TextIn(ELanguage language, std::string_view file) const;
};

// 1 plus the number of line feeds before `offset` (compared unsigned, so a
// negative offset counts all of them).
int32_t LineNumberAt(std::string_view text, int32_t offset);

// LineNumberAt for many offsets of one text: the line feeds are found once,
// and each offset costs a binary search instead of a pass over the text
// before it. The text must outlive the index.
class CLineIndex {
public:
    explicit CLineIndex(std::string_view text);
    int32_t LineAt(int32_t offset) const;

private:
    std::vector<uint32_t> m_lineFeeds;
};

// The message of a report that quotes a piece of the script (UTF-8):
// `messageOpen`, `quoted` in `encoding`, and the closing bracket.
std::string QuotingMessage(std::string_view messageOpen, std::string_view quoted, ETextEncoding encoding);

// The text the user sees, in UTF-8, of the fixed CP932 `message` at `offset`
// of `text`.
std::string FormatFatalText(std::string_view message, std::string_view text, int32_t offset);

// The report of the fixed CP932 `message` at `offset` of `text`, and of one
// that quotes a piece of the script in corner brackets: `messageOpen` is the
// fixed part up to the opening bracket, `quoted` is script text in the
// encoding of `text`; the closing bracket is added here. A reader that
// collects reports instead of ending at the first builds them with these.
CScriptError ScriptErrorAt(std::string_view message, std::string_view text, int32_t offset);
CScriptError ScriptErrorQuoting(std::string_view messageOpen, std::string_view quoted, const CTextView& text,
                                int32_t offset);

// The fixed CP932 `message` in `language`, in UTF-8 (a text that is no
// fixed message as it stands, converted), and a quoting message likewise.
std::string MessageIn(ELanguage language, std::string_view message);
std::string QuotingMessageIn(ELanguage language, std::string_view messageOpen, std::string_view quoted,
                             ETextEncoding encoding);

// Throws the report of the fixed CP932 `message` at `offset` of `text`.
[[noreturn]] void ScriptFatal(std::string_view message, std::string_view text, int32_t offset);

// Throws the report of ScriptErrorQuoting.
[[noreturn]] void ScriptFatalQuoting(std::string_view messageOpen, std::string_view quoted,
                                     const CTextView& text, int32_t offset);
