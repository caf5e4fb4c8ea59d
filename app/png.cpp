// png.cpp: PNG output of the canvas through libpng's simplified interface,
// which reports errors by return value rather than by longjmp, so no C++
// object is ever skipped over.
#include "app/png.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace {

constexpr size_t kBytesPerPixel = 3;

}  // namespace

bool WritePng(const std::string& path, const CPixelBuffer& image) {
    if (image.Width() <= 0 || image.Height() <= 0) return false;

    const size_t count = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
    std::vector<uint8_t> rgb(count * kBytesPerPixel);
    const uint32_t* pixels = image.Data();
    for (size_t i = 0; i < count; ++i) {
        rgb[i * kBytesPerPixel + 0] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * kBytesPerPixel + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * kBytesPerPixel + 2] = static_cast<uint8_t>(pixels[i]);
    }

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width());
    png.height = static_cast<png_uint_32>(image.Height());
    png.format = PNG_FORMAT_RGB;
    const int ok = png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr);
    png_image_free(&png);
    return ok != 0;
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
                              kBytesPerPixel;
            image.SetPixel(x, y,
                           (uint32_t{rgb[at]} << 16) | (uint32_t{rgb[at + 1]} << 8) | rgb[at + 2]);
        }
    }
    png_image_free(&png);
    return image;
}
