// snapshot.cpp: naming and writing the Ctrl+S picture.
#include "app/snapshot.h"

#include <sys/stat.h>

#include "app/png.h"

namespace {

// lstat, not stat: a broken link still counts as taken, so it is never written through.
bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string FreeSnapshotPath(const std::string& scriptPath) {
    const size_t slash = scriptPath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The dot is sought in the whole path; in "dir.v2/script" it lies before nameStart, so the
    // stem stays "dir.v2/script" and the picture is "dir.v2/script.png".
    const size_t dot = scriptPath.rfind('.');
    // A dot that starts the name (".hidden") is not an extension.
    const std::string stem =
        dot != std::string::npos && dot > nameStart ? scriptPath.substr(0, dot) : scriptPath;
    std::string path = stem + ".png";
    // For "a.txt" the names tried are a.png, then a-2.png, a-3.png, until one does not exist.
    for (int number = 2; Exists(path); ++number) path = stem + "-" + std::to_string(number) + ".png";
    return path;
}

std::optional<std::string> SaveSnapshot(const CPixelBuffer& frame, const std::string& scriptPath) {
    const std::string path = FreeSnapshotPath(scriptPath);
    if (!SaveFramePng(path, frame, scriptPath)) return std::nullopt;
    return path;
}
