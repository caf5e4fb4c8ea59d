// png.cpp: PNG output of the canvas through libpng's simplified interface,
// which reports errors by return value rather than by longjmp, so no C++
// object is ever skipped over. The picture is encoded in memory first; only
// then does the file system see it, by the rules of filetarget.h.
#include "app/png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

#include "app/filetarget.h"

namespace {

// Bytes per pixel in the buffers handed to libpng.
constexpr size_t kRgbBytes = 3;
constexpr size_t kRgbaBytes = 4;

// Refuses a picture with no pixels before libpng sees it, encodes it in memory, and only then
// hands the bytes to ReplaceFileWith, whose reason for failing, if any, is returned as it stands.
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
    // With a null buffer libpng only fills `size` with the bytes needed. A row stride of 0 tells
    // libpng the rows lie back to back.
    bool ok = png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr) != 0;
    if (ok) {
        encoded.resize(size);
        ok = png_image_write_to_memory(&png, encoded.data(), &size, 0, pixels.data(), 0, nullptr) != 0;
        // The second call stores the bytes it actually wrote in `size`, so the vector is trimmed
        // to them.
        encoded.resize(size);
    }
    // The reason is copied out before png_image_free, which runs on success and failure alike.
    const std::string libpngMessage = png.message;
    png_image_free(&png);
    if (!ok) return "cannot encode the picture: " + libpngMessage;
    return ReplaceFileWith(path, encoded, keep);
}

// 0x??RRGGBB pixels as bytes R, G, B (and A from the top byte).
std::vector<uint8_t> PixelBytes(const uint32_t* pixels, size_t count, bool alpha) {
    // For example 0x80FF4020 gives FF 40 20 without alpha and FF 40 20 80 with it.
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

std::optional<std::string> WritePng(const std::string& path, const CPixelBuffer& image,
                                    const std::string& keep) {
    // A negative side counts as 0, so the count is 0 and EncodeAndReplace refuses the picture.
    const size_t count = static_cast<size_t>(std::max(image.Width(), 0)) *
                         static_cast<size_t>(std::max(image.Height(), 0));
    return EncodeAndReplace(path, PixelBytes(image.Data(), count, false), image.Width(),
                            image.Height(), PNG_FORMAT_RGB, keep);
}

std::optional<std::string> WritePngWithAlpha(const std::string& path,
                                             const std::vector<uint32_t>& pixels, int32_t width,
                                             int32_t height) {
    // The vector must hold exactly width times height pixels, e.g. 4096 for 64 by 64; any other
    // size gets the same refusal as an empty picture.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return "the picture is empty";
    // An empty `keep` protects no file here.
    return EncodeAndReplace(path, PixelBytes(pixels.data(), pixels.size(), true), width, height,
                            PNG_FORMAT_RGBA, {});
}

std::string PngFailureText(const std::string& path, const std::string& why) {
    return PictureFailureText("PNG", path, why);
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
    // The format is set after the header is read, so libpng converts whatever the file holds to
    // RGB, and PNG_IMAGE_SIZE sizes the buffer for it.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    // Alpha is composed over this black background.
    const png_color black{0, 0, 0};
    if (!png_image_finish_read(&png, &black, rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }

    CPixelBuffer image(static_cast<int32_t>(png.width), static_cast<int32_t>(png.height));
    for (int32_t y = 0; y < image.Height(); ++y) {
        for (int32_t x = 0; x < image.Width(); ++x) {
            // Rows are png.width pixels of three bytes each: x 2, y 1 in a 10-wide image starts at
            // byte (10 + 2) * 3 = 36.
            const size_t at = (static_cast<size_t>(y) * png.width + static_cast<size_t>(x)) *
                              kRgbBytes;
            // The three bytes are packed back as 0x00RRGGBB.
            image.SetPixel(x, y,
                           (uint32_t{rgb[at]} << 16) | (uint32_t{rgb[at + 1]} << 8) | rgb[at + 2]);
        }
    }
    png_image_free(&png);
    return image;
}
