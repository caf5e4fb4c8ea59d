// source.cpp: reading the script file and removing its `//` comments.
#include "script/source.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "script/scan.h"

bool LoadSourceFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // a read error after opening ends the text there
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // The text ends at the first NUL byte.
    size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    out = std::move(bytes);
    return true;
}

// One forward pass. Removing a comment leaves everything before it as it was,
// so searching again from the start would arrive at the same place in the same
// state; continuing from the comment's line feed gives the same result without
// the repeated scans.
void StripLineComments(std::string& text, ETextEncoding encoding) {
    const CTextView view{text, encoding};
    std::string result;
    int32_t p = 0;
    for (;;) {
        int32_t r = ScanFind(view, "//", p, kQuoteList, kQuoteList, 0);
        if (r < 0) break;
        const int32_t commentStart = p + r;
        result.append(text, static_cast<size_t>(p), static_cast<size_t>(commentStart - p));
        // Quotes inside a comment mean nothing.
        int32_t e = ScanFind(view, "\n", commentStart + 2, "", "", 0);
        if (e < 0) {
            text = std::move(result);
            return;
        }
        p = commentStart + 2 + e;
    }
    if (p == 0) return;  // no comment at all: nothing to rebuild
    result.append(text, static_cast<size_t>(p), std::string::npos);
    text = std::move(result);
}
