// filetarget.h: the rules for replacing a file with a picture the program
// writes (PNG, GIF, SVG), in one place.
//
// Writing never destroys what the target held: the picture goes to a
// temporary file in the target's directory and replaces the target only once
// it is complete, so a full disk or any other failure leaves the old file as
// it was, and no temporary file stays behind. A target that exists and is not
// a regular file (a directory, a device, a pipe) is refused, and so is the
// file the caller names as one to keep (the script being run), under whatever
// name it is given. A symbolic link stays a link: the file it leads to gets
// the picture. An interruption (signals.h) removes the temporary file and
// leaves the target alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Why `path` may not be replaced by a picture, or nothing when it may: it
// exists and is not a regular file, or it is the file `keep` (compared by
// identity, so another name or a link to it counts). An empty `keep` protects
// nothing. Whether the target can be reached is found out only on writing.
std::optional<std::string> PictureTargetRefusal(const std::string& path, const std::string& keep);

// Whether two picture targets are one file, so that the second picture would
// silently replace the first: the same name, the same existing file (through
// a link, a hard link or another spelling), or the same new name in the same
// directory however the directory is spelt ("out/a.png", "./out/../out/a.png").
bool SamePictureTarget(const std::string& a, const std::string& b);

// A picture being written, possibly over a long run: the bytes go to the
// temporary file as they come, and Commit puts it in place of the target.
// Destroyed without a successful Commit, it removes the temporary file.
class CReplacingFile {
public:
    CReplacingFile() = default;
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // Checks the target and creates the temporary file beside it. Returns
    // why it cannot (the refusal above or the system's reason).
    std::optional<std::string> Open(const std::string& path, const std::string& keep);

    // Appends bytes; after a failure further writes are ignored and Commit
    // reports the first failure's reason.
    void Write(const void* bytes, size_t count);

    // Writes out what is buffered, syncs and renames over the target. Nothing
    // once the file is in place, else the reason (and the temporary file is
    // gone).
    std::optional<std::string> Commit();

    // Gives up: the temporary file is removed and the target left alone.
    void Abandon();

private:
    std::optional<std::string> CreateTemporary();
    void Flush();
    void Fail(int error);

    int m_fd = -1;
    int m_ticket = -1;  // the temporary file's place among those an interruption removes
    std::string m_temporary;
    std::string m_target;
    std::optional<std::string> m_failure;
    std::vector<uint8_t> m_buffer;
};

// Puts `bytes` in place of `path` all at once, or leaves `path` alone;
// returns why it failed, or nothing.
std::optional<std::string> ReplaceFileWith(const std::string& path, const std::vector<uint8_t>& bytes,
                                           const std::string& keep);

// The one line the program writes when a picture cannot be written, without
// its line feed: `kind` names the format ("PNG", "GIF", "SVG").
std::string PictureFailureText(const char* kind, const std::string& path, const std::string& why);
