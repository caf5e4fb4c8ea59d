// source.cpp: reading the script file and removing its `//` comments.
#include "script/source.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "script/scan.h"

namespace {

// Offsets into the text are signed 32-bit, so the longest script that can be
// addressed is one byte short of 2 GiB. A larger file, or a stream that
// delivers more, is refused as unreadable once it passes that size.
constexpr int64_t kMaxSourceBytes = INT32_MAX;

// Opens without waiting: a FIFO that nobody writes to opens at once (and then
// reads as empty) instead of blocking the program for ever. Reads block again
// afterwards, so a writer that takes its time is waited for.
int OpenForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads everything, keeping the bytes before the first NUL. The rest is only
// counted, so an endless stream of zeros (/dev/zero) costs no memory and ends
// at the size limit. False when the size limit is passed.
bool ReadUpToNul(int fd, std::string& bytes) {
    char buffer[65536];
    int64_t total = 0;
    bool cut = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;  // a read error after opening ends the text there
        total += n;
        if (total > kMaxSourceBytes) return false;
        if (cut) continue;
        const void* nul = std::memchr(buffer, '\0', static_cast<size_t>(n));
        const size_t keep = nul ? static_cast<size_t>(static_cast<const char*>(nul) - buffer) : static_cast<size_t>(n);
        bytes.append(buffer, keep);
        cut = nul != nullptr;
    }
}

}  // namespace

bool LoadSourceFile(const std::string& path, std::string& out) {
    const int fd = OpenForReading(path);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    const bool regular = ok && S_ISREG(info.st_mode);
    // A regular file says its size: a too large one is refused unread.
    if (regular && info.st_size > kMaxSourceBytes) ok = false;
    std::string bytes;
    if (ok && regular) bytes.reserve(static_cast<size_t>(info.st_size));
    ok = ok && ReadUpToNul(fd, bytes);
    ::close(fd);
    if (ok) out = std::move(bytes);
    return ok;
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

ETextEncoding PrepareScriptBytes(std::string& bytes, EEncodingChoice choice) {
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    const ETextEncoding encoding = ChooseEncoding(bytes, choice);
    if (encoding == ETextEncoding::Utf8) RemoveByteOrderMark(bytes);
    return encoding;
}

bool LoadScript(const std::string& path, EEncodingChoice choice, std::string& bytes, ETextEncoding& encoding) {
    if (!LoadSourceFile(path, bytes)) return false;
    encoding = PrepareScriptBytes(bytes, choice);
    return true;
}
