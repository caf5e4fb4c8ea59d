// uri.cpp: decoding a "file:" URI's percent escapes into a path.
#include "lsp/uri.h"

namespace {

// Gives a hex digit's value, 0 to 15, or -1 for any other character, which the caller treats as a
// malformed escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> PathOfFileUri(std::string_view uri) {
    constexpr std::string_view kScheme = "file://";
    if (!uri.starts_with(kScheme)) return std::nullopt;
    uri.remove_prefix(kScheme.size());
    // "file://host/path": only the local host's files are ours.
    const size_t slash = uri.find('/');
    if (slash == std::string_view::npos || (slash > 0 && uri.substr(0, slash) != "localhost")) return std::nullopt;
    // Keeps the leading slash, so the path stays absolute.
    uri.remove_prefix(slash);
    std::string path;
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        // An escape needs two more characters, so a "%" or "%2" at the end fails.
        if (i + 2 >= uri.size()) return std::nullopt;
        const int high = HexValue(uri[i + 1]), low = HexValue(uri[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // "%20" gives 2 * 16 + 0 = 32, a space; skipping two more characters passes over both
        // digits.
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}
