// png.cpp: PNG output of the canvas through libpng's simplified interface,
// which reports errors by return value rather than by longjmp, so no C++
// object is ever skipped over. The picture is encoded in memory first; only
// then does the file system see it, through a temporary file that is renamed
// over the target once it is complete.
#include "app/png.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace {

constexpr size_t kRgbBytes = 3;
constexpr size_t kRgbaBytes = 4;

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

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A new file gets the usual permissions of a created file; a replaced one
// keeps its own, and its owner where the system allows.
void TakeOverPermissions(int fd, const std::optional<struct stat>& existing) {
    if (existing) {
        (void)fchown(fd, existing->st_uid, existing->st_gid);
        (void)fchmod(fd, existing->st_mode & 07777);
        return;
    }
    const mode_t mask = umask(0);
    umask(mask);
    (void)fchmod(fd, 0666 & ~mask);
}

// Puts `bytes` in place of `path` all at once, or leaves `path` alone.
std::optional<std::string> ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes,
                                       const std::string& keep) {
    std::string target, why;
    std::optional<struct stat> existing;
    if (ResolveTarget(path, keep, target, existing, why) != ETarget::Writable) return why;

    std::string temporary = DirectoryOf(target) + "/." + BaseNameOf(target) + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return SystemReason(errno);
    TakeOverPermissions(fd, existing);
    // fsync: a full disk may show only when the data is really written.
    bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(temporary.c_str(), target.c_str()) == 0) return std::nullopt;
    if (written) error = errno;
    unlink(temporary.c_str());
    return SystemReason(error);
}

std::optional<std::string> EncodeAndReplace(const std::string& path, const std::vector<uint8_t>& pixels,
                                            int32_t width, int32_t height, png_uint_32 format,
                                            const std::string& keep) {
    if (width <= 0 || height <= 0) return "the picture is empty";
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = format;
    // The first call measures, the second encodes.
    png_alloc_size_t size = 0;
    std::vector<uint8_t> encoded;
    bool ok = png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr) != 0;
    if (ok) {
        encoded.resize(size);
        ok = png_image_write_to_memory(&png, encoded.data(), &size, 0, pixels.data(), 0, nullptr) != 0;
        encoded.resize(size);
    }
    const std::string libpngMessage = png.message;
    png_image_free(&png);
    if (!ok) return "cannot encode the picture: " + libpngMessage;
    return ReplaceFile(path, encoded, keep);
}

// 0x??RRGGBB pixels as bytes R, G, B (and A from the top byte).
std::vector<uint8_t> PixelBytes(const uint32_t* pixels, size_t count, bool alpha) {
    const size_t channels = alpha ? kRgbaBytes : kRgbBytes;
    std::vector<uint8_t> bytes(count * channels);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* out = &bytes[i * channels];
        out[0] = static_cast<uint8_t>(pixels[i] >> 16);
        out[1] = static_cast<uint8_t>(pixels[i] >> 8);
        out[2] = static_cast<uint8_t>(pixels[i]);
        if (alpha) out[3] = static_cast<uint8_t>(pixels[i] >> 24);
    }
    return bytes;
}

}  // namespace

std::optional<std::string> PngTargetRefusal(const std::string& path, const std::string& keep) {
    std::string target, why;
    std::optional<struct stat> existing;
    // Only what the target is counts here; whether it can be reached is
    // found out when the picture is written.
    if (ResolveTarget(path, keep, target, existing, why) == ETarget::Refused) return why;
    return std::nullopt;
}

std::optional<std::string> WritePng(const std::string& path, const CPixelBuffer& image,
                                    const std::string& keep) {
    const size_t count = static_cast<size_t>(std::max(image.Width(), 0)) *
                         static_cast<size_t>(std::max(image.Height(), 0));
    return EncodeAndReplace(path, PixelBytes(image.Data(), count, false), image.Width(),
                            image.Height(), PNG_FORMAT_RGB, keep);
}

std::optional<std::string> WritePngWithAlpha(const std::string& path,
                                             const std::vector<uint32_t>& pixels, int32_t width,
                                             int32_t height) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return "the picture is empty";
    return EncodeAndReplace(path, PixelBytes(pixels.data(), pixels.size(), true), width, height,
                            PNG_FORMAT_RGBA, {});
}

std::string PngFailureText(const std::string& path, const std::string& why) {
    return "quillpath: cannot write the PNG file '" + path + "': " + why;
}

bool SaveFramePng(const std::string& path, const CPixelBuffer& image, const std::string& keep) {
    const std::optional<std::string> why = WritePng(path, image, keep);
    if (!why) return true;
    std::fprintf(stderr, "%s\n", PngFailureText(path, *why).c_str());
    return false;
}
std::optional<CPixelBuffer> ReadPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    const png_color black{0, 0, 0};
    if (!png_image_finish_read(&png, &black, rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }

    CPixelBuffer image(static_cast<int32_t>(png.width), static_cast<int32_t>(png.height));
    for (int32_t y = 0; y < image.Height(); ++y) {
        for (int32_t x = 0; x < image.Width(); ++x) {
            const size_t at = (static_cast<size_t>(y) * png.width + static_cast<size_t>(x)) *
                              kRgbBytes;
            image.SetPixel(x, y,
                           (uint32_t{rgb[at]} << 16) | (uint32_t{rgb[at + 1]} << 8) | rgb[at + 2]);
        }
    }
    png_image_free(&png);
    return image;
}
