// findings.cpp: the checker's findings placed in the editor's text.
//
// The checker names a line; a finding that quotes a piece of that line
// ('x' in a warning, 「x」 in a Japanese message) is placed on the piece,
// any other on the line's text without its indent.
#include <string>

#include "exec/check.h"
#include "lsp/features.h"
#include "script/scan.h"

namespace {

// The text between the first `open` and the next `close` after it.
std::string_view Between(std::string_view text, std::string_view open, std::string_view close) {
    const size_t from = text.find(open);
    if (from == std::string_view::npos) return {};
    const size_t start = from + open.size();
    const size_t end = text.find(close, start);
    return end == std::string_view::npos ? std::string_view() : text.substr(start, end - start);
}

CRange LineRange(const CDocument& document, int32_t line, std::string_view message) {
    const std::string_view text = document.LineText(line);
    const int32_t lineStart = document.LineStart(line);
    for (std::string_view quoted : {Between(message, "'", "'"), Between(message, "「", "」")}) {
        const size_t at = quoted.empty() ? std::string_view::npos : text.find(quoted);
        if (at != std::string_view::npos) {
            const auto start = lineStart + static_cast<int32_t>(at);
            return document.RangeOf(start, start + static_cast<int32_t>(quoted.size()));
        }
    }
    const std::string_view trimmed = TrimView(text);
    const auto start = lineStart + static_cast<int32_t>(trimmed.data() - text.data());
    return document.RangeOf(start, start + static_cast<int32_t>(trimmed.size()));
}

// "W101: text" gives the code W101 and the text after it.
void SplitCode(std::string_view text, CFinding& finding) {
    const size_t colon = text.find(": ");
    const bool coded = text.size() > 1 && text[0] == 'W' && colon != std::string_view::npos && colon > 1 &&
                       text.substr(1, colon - 1).find_first_not_of("0123456789") == std::string_view::npos;
    if (coded) {
        finding.code = text.substr(0, colon);
        text.remove_prefix(colon + 2);
    }
    finding.message = text;
}

}  // namespace

std::vector<CFinding> FindingsOf(const CDocument& document, ELanguage language) {
    std::vector<CFinding> findings;
    for (const CDiagnostic& d : CheckScriptText(std::string(document.Text()), ETextEncoding::Utf8, language)) {
        CFinding finding;
        finding.isError = d.severity == ESeverity::Error;
        SplitCode(d.text, finding);
        const int32_t line = std::min(std::max(d.line - 1, 0), document.LineCount() - 1);
        finding.range = d.line > 0 ? LineRange(document, line, d.text) : CRange{};
        findings.push_back(std::move(finding));
    }
    return findings;
}
