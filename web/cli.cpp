// cli.cpp: the native command line for the Node.js program (quillpath.mjs).
//
// The words are parsed by the program's own table (exec/cmdline.h), so that
// both programs accept, refuse and explain the same options in the same
// words; the result crosses to JavaScript as one JSON object.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exec/cmdline.h"

namespace {

std::string g_parsed;

// A JSON string; bytes that are not text pass as they are, control bytes
// are escaped.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + '"';
}

std::string QuotedList(const std::vector<std::string>& items, bool shown) {
    std::string out = "[";
    for (const std::string& item : items) {
        if (out.size() > 1) out += ',';
        out += Quoted(shown ? ShownWord(item) : item);
    }
    return out + ']';
}

const char* ActionName(ECommandAction action) {
    switch (action) {
        case ECommandAction::Help: return "help";
        case ECommandAction::Version: return "version";
        case ECommandAction::Error: return "error";
        case ECommandAction::Run: break;
    }
    return "run";
}

const char* EncodingName(EEncodingChoice choice) {
    return choice == EEncodingChoice::Cp932 ? "cp932" : choice == EEncodingChoice::Utf8 ? "utf-8" : "auto";
}

std::string Describe(const CCommandLine& o) {
    std::string text = o.m_action == ECommandAction::Help      ? UsageText()
                       : o.m_action == ECommandAction::Version ? VersionText()
                                                               : o.m_error;
    return std::string("{\"action\":\"") + ActionName(o.m_action) + "\",\"text\":" + Quoted(text) +
           ",\"headless\":" + (o.m_headless ? "true" : "false") + ",\"ticks\":" + std::to_string(o.m_ticks) +
           ",\"speed\":" + std::to_string(o.m_speed) + ",\"png\":" + Quoted(o.m_pngPath) + ",\"encoding\":\"" +
           EncodingName(o.m_encoding) + "\",\"check\":" + (o.m_check ? "true" : "false") +
           ",\"strict\":" + (o.m_strict ? "true" : "false") + ",\"source\":" + Quoted(o.m_sourcePath) +
           ",\"args\":" + Quoted(o.m_args) + ",\"checkPaths\":" + QuotedList(o.m_checkPaths, false) +
           ",\"shownPaths\":" + QuotedList(o.m_checkPaths, true) + ",\"gif\":" + Quoted(o.m_gifPath) +
           ",\"svg\":" + Quoted(o.m_svgPath) + ",\"svgPixels\":" + Quoted(o.m_svgPixelsPath) +
           ",\"trace\":" + Quoted(o.m_tracePath) + ",\"statements\":" + std::to_string(o.m_statements) +
           ",\"language\":\"" +
           (o.m_language == ELanguage::English ? "en" : "ja") + "\"}";
}

}  // namespace

extern "C" {

// `words`: the command line without the program's name, each word ended by
// a NUL; `language`: QUILLPATH_LANG's value, or null when it is unset.
// Returns the JSON's length; the text is at qp_parsed_data().
EMSCRIPTEN_KEEPALIVE int32_t qp_parse_command_line(const char* words, int32_t size, int32_t count,
                                                   const char* language) {
    std::vector<std::string_view> list;
    const char* at = words;
    for (int32_t i = 0; i < count && at < words + size; ++i) {
        list.emplace_back(at);
        at += list.back().size() + 1;
    }
    CCommandLine options = ParseCommandLine(list);
    ApplyLanguageVariable(options, language);
    g_parsed = Describe(options);
    return static_cast<int32_t>(g_parsed.size());
}

EMSCRIPTEN_KEEPALIVE const char* qp_parsed_data() { return g_parsed.data(); }

}  // extern "C"
