// png.h: writing the canvas to a PNG file, and reading one back.
//
// Writing never destroys what the target held: the picture goes to a
// temporary file in the target's directory and replaces the target only once
// it is complete, so a full disk or any other failure leaves the old file as
// it was. A target that exists and is not a regular file (a directory, a
// device, a pipe) is refused, and so is the file the caller names as one to
// keep (the script being run), under whatever name it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/canvas.h"

// Why `path` may not be replaced by a picture, or nothing when it may: it
// exists and is not a regular file, or it is the file `keep` (compared by
// identity, so another name or a link to it counts). An empty `keep` protects
// nothing.
std::optional<std::string> PngTargetRefusal(const std::string& path, const std::string& keep);

// Writes `image` as an 8-bit RGB PNG. Returns why it failed (the system's
// reason, or the refusal above), or nothing once the file is in place. Never
// throws or ends the process.
std::optional<std::string> WritePng(const std::string& path, const CPixelBuffer& image,
                                    const std::string& keep = {});

// The same for 0xAARRGGBB pixels, row by row from the top, as 8-bit RGBA:
// the program's icon.
std::optional<std::string> WritePngWithAlpha(const std::string& path,
                                             const std::vector<uint32_t>& pixels, int32_t width,
                                             int32_t height);

// The program's way of saving a frame: WritePng, and on failure one line on
// standard error that names the file and the reason. True when written.
bool SaveFramePng(const std::string& path, const CPixelBuffer& image, const std::string& keep);

// The line SaveFramePng writes for a failure, without its line feed.
std::string PngFailureText(const std::string& path, const std::string& why);

// Reads any PNG that libpng understands as 8-bit RGB (alpha is dropped, as
// against a black background). Empty when the file cannot be read as a PNG.
// The tests compare pictures with it.
std::optional<CPixelBuffer> ReadPng(const std::string& path);
