// filetarget.cpp: checking a picture's target and replacing it through a
// temporary file beside it, renamed over the target once complete.
#include "app/filetarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "app/signals.h"

namespace {

// Bytes gathered before they go to the file: few system calls for a picture
// that arrives in small pieces, and a fixed amount of memory however long
// the run.
constexpr size_t kBufferBytes = 64 * 1024;

// The system's reason for the failure that left `error` in errno.
std::string SystemReason(int error) { return std::generic_category().message(error); }

struct CFileKind {
    mode_t type;
    const char* name;
};

constexpr CFileKind kFileKinds[] = {
    {S_IFDIR, "a directory"},      {S_IFCHR, "a character device"}, {S_IFBLK, "a block device"},
    {S_IFIFO, "a named pipe"},     {S_IFSOCK, "a socket"},
};

std::string NotARegularFile(mode_t mode) {
    for (const CFileKind& kind : kFileKinds)
        if ((mode & S_IFMT) == kind.type) return std::string("it is ") + kind.name + ", not a regular file";
    return "it is not a regular file";
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

enum class ETarget { Writable, Refused, Unreachable };

// The file the picture will replace: `path` itself, or the file a symbolic
// link leads to, so that a link stays a link and its file gets the picture.
// Fills `existing` when that file exists, and `why` when it may not or cannot
// be written.
ETarget ResolveTarget(const std::string& path, const std::string& keep, std::string& target,
                      std::optional<struct stat>& existing, std::string& why) {
    target = path;
    existing.reset();
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return ETarget::Writable;  // a new file
        why = SystemReason(errno);
        return ETarget::Unreachable;
    }
    if (S_ISLNK(info.st_mode)) {
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved || stat(resolved, &info) != 0) {
            why = SystemReason(errno);
            std::free(resolved);
            return ETarget::Unreachable;
        }
        target = resolved;
        std::free(resolved);
    }
    if (!S_ISREG(info.st_mode)) {
        why = NotARegularFile(info.st_mode);
        return ETarget::Refused;
    }
    struct stat kept {};
    if (!keep.empty() && stat(keep.c_str(), &kept) == 0 && SameFile(info, kept)) {
        why = "it is the script being run";
        return ETarget::Refused;
    }
    existing = info;
    return ETarget::Writable;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new file gets the usual permissions of a created file; a replaced one
// keeps its own, and its owner where the system allows.
void TakeOverPermissions(int fd, const std::optional<struct stat>& existing) {
    if (existing) {
        // Best effort: only root may give the file to another owner. A named
        // result, as glibc's fortified fchown must not be ignored outright.
        [[maybe_unused]] const int owned = fchown(fd, existing->st_uid, existing->st_gid);
        (void)fchmod(fd, existing->st_mode & 07777);
        return;
    }
    const mode_t mask = umask(0);
    umask(mask);
    (void)fchmod(fd, 0666 & ~mask);
}

// Six letters or digits that differ from one call to the next and from one
// process to another.
std::string NameSuffix() {
    static std::atomic<uint64_t> counter{0};
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    uint64_t mix = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    mix ^= (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull;
    mix ^= mix >> 31;
    mix *= 0xBF58476D1CE4E5B9ull;
    mix ^= mix >> 29;
    std::string suffix;
    for (int i = 0; i < 6; ++i, mix /= 62) suffix += kLetters[mix % 62];
    return suffix;
}

}  // namespace

std::optional<std::string> PictureTargetRefusal(const std::string& path, const std::string& keep) {
    std::string target, why;
    std::optional<struct stat> existing;
    if (ResolveTarget(path, keep, target, existing, why) == ETarget::Refused) return why;
    return std::nullopt;
}

namespace {

// A target not yet on disk, named by its directory's real path: two
// spellings of one directory give one name. Empty when the directory cannot
// be resolved (the write will fail and say why).
std::string ResolvedNewName(const std::string& path) {
    char* directory = realpath(DirectoryOf(path).c_str(), nullptr);
    if (!directory) return {};
    std::string name = std::string(directory) + "/" + BaseNameOf(path);
    std::free(directory);
    return name;
}

}  // namespace

bool SamePictureTarget(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat first {}, second {};
    const bool firstExists = stat(a.c_str(), &first) == 0;
    const bool secondExists = stat(b.c_str(), &second) == 0;
    if (firstExists || secondExists) return firstExists && secondExists && SameFile(first, second);
    const std::string resolved = ResolvedNewName(a);
    return !resolved.empty() && resolved == ResolvedNewName(b);
}

CReplacingFile::~CReplacingFile() { Abandon(); }

std::optional<std::string> CReplacingFile::Open(const std::string& path, const std::string& keep) {
    Abandon();
    std::string why;
    std::optional<struct stat> existing;
    if (ResolveTarget(path, keep, m_target, existing, why) != ETarget::Writable) return why;

    if (std::optional<std::string> failure = CreateTemporary()) return failure;
    TakeOverPermissions(m_fd, existing);
    m_failure.reset();
    m_buffer.reserve(kBufferBytes);
    return std::nullopt;
}

// The temporary file's name carries the process number, so no other live
// process uses it: it is registered for the interruption handlers before it
// is created, which leaves no moment when it exists unknown to them. A name
// already taken (a leftover of a process gone) is passed over.
std::optional<std::string> CReplacingFile::CreateTemporary() {
    const std::string stem = DirectoryOf(m_target) + "/." + BaseNameOf(m_target) + "." + std::to_string(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = stem + NameSuffix();
        m_ticket = RegisterTemporaryFile(m_temporary.c_str());
        m_fd = open(m_temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd >= 0) return std::nullopt;
        const int error = errno;
        ForgetTemporaryFile(m_ticket);
        m_ticket = -1;
        m_temporary.clear();
        if (error != EEXIST) return SystemReason(error);
    }
    return SystemReason(EEXIST);
}

void CReplacingFile::Write(const void* bytes, size_t count) {
    if (m_fd < 0 || m_failure) return;
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    if (m_buffer.size() + count > kBufferBytes) Flush();
    if (count >= kBufferBytes) {
        // Too big to gather: straight to the file after what came before.
        m_buffer.assign(from, from + count);
        Flush();
        return;
    }
    m_buffer.insert(m_buffer.end(), from, from + count);
}

void CReplacingFile::Flush() {
    size_t done = 0;
    while (!m_failure && done < m_buffer.size()) {
        const ssize_t n = write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
        else done += static_cast<size_t>(n);
    }
    m_buffer.clear();
}

void CReplacingFile::Fail(int error) {
    if (!m_failure) m_failure = SystemReason(error);
}

std::optional<std::string> CReplacingFile::Commit() {
    if (m_fd < 0) return m_failure ? m_failure : std::optional<std::string>("the file is not open");
    Flush();
    // fsync: a full disk may show only when the data is really written.
    if (!m_failure && fsync(m_fd) != 0) Fail(errno);
    if (close(m_fd) != 0) Fail(errno);
    m_fd = -1;
    if (!m_failure && rename(m_temporary.c_str(), m_target.c_str()) != 0) Fail(errno);
    if (!m_failure) {
        m_temporary.clear();
        ForgetTemporaryFile(m_ticket);
        m_ticket = -1;
    }
    const std::optional<std::string> failure = m_failure;
    Abandon();
    return failure;
}

void CReplacingFile::Abandon() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
    ForgetTemporaryFile(m_ticket);
    m_ticket = -1;
    m_temporary.clear();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}

std::optional<std::string> ReplaceFileWith(const std::string& path, const std::vector<uint8_t>& bytes,
                                           const std::string& keep) {
    CReplacingFile file;
    if (std::optional<std::string> why = file.Open(path, keep)) return why;
    file.Write(bytes.data(), bytes.size());
    return file.Commit();
}

std::string PictureFailureText(const char* kind, const std::string& path, const std::string& why) {
    return std::string("quillpath: cannot write the ") + kind + " file '" + path + "': " + why;
}
