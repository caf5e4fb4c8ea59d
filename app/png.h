// png.h: writing the canvas to a PNG file, and reading one back.
#pragma once

#include <optional>
#include <string>

#include "app/canvas.h"

// Writes `image` as an 8-bit RGB PNG. Returns false when the file cannot be
// written; never throws or ends the process.
bool WritePng(const std::string& path, const CPixelBuffer& image);

// Reads any PNG that libpng understands as 8-bit RGB (alpha is dropped, as
// against a black background). Empty when the file cannot be read as a PNG.
// The tests compare pictures with it.
std::optional<CPixelBuffer> ReadPng(const std::string& path);
