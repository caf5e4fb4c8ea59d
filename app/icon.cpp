// icon.cpp: drawing the program's turtle icon.
//
// The picture is a stack of ellipses in a unit square; each pixel is sampled
// 4 x 4 times and takes the average colour of its samples, so the edges come
// out smooth at any size.
#include "app/icon.h"

#include <array>
#include <cmath>

namespace {

struct CIconShape {
    double cx, cy;  // centre, in units of the icon's size
    double rx, ry;  // radii
    uint32_t rgb;
};

// From the bottom of the stack to the top; the first shape that holds a
// sample gives its colour, so the list is searched from the end.
constexpr uint32_t kSkin = 0x7BB662;
constexpr uint32_t kSkinDark = 0x3F6E2A;
constexpr uint32_t kShellRim = 0x2E5A24;
constexpr uint32_t kShell = 0x4E8B3A;
constexpr uint32_t kPlate = 0x8CC56B;
constexpr uint32_t kEye = 0x101810;

constexpr std::array<CIconShape, 16> kShapes = {{
    // Legs and tail, each with a darker edge.
    {0.30, 0.20, 0.10, 0.12, kSkinDark},
    {0.30, 0.20, 0.075, 0.095, kSkin},
    {0.64, 0.20, 0.10, 0.12, kSkinDark},
    {0.64, 0.20, 0.075, 0.095, kSkin},
    {0.30, 0.80, 0.10, 0.12, kSkinDark},
    {0.30, 0.80, 0.075, 0.095, kSkin},
    {0.64, 0.80, 0.10, 0.12, kSkinDark},
    {0.64, 0.80, 0.075, 0.095, kSkin},
    {0.13, 0.50, 0.09, 0.05, kSkinDark},
    // Head, pointing right.
    {0.84, 0.50, 0.13, 0.12, kSkinDark},
    {0.84, 0.50, 0.105, 0.095, kSkin},
    // Shell: rim, body and the middle plate.
    {0.47, 0.50, 0.32, 0.27, kShellRim},
    {0.47, 0.50, 0.28, 0.23, kShell},
    {0.47, 0.50, 0.14, 0.11, kPlate},
    // Eyes.
    {0.90, 0.43, 0.025, 0.025, kEye},
    {0.90, 0.57, 0.025, 0.025, kEye},
}};

// The colour at a point, or nothing (transparent).
bool SampleAt(double u, double v, uint32_t& rgb) {
    for (auto shape = kShapes.rbegin(); shape != kShapes.rend(); ++shape) {
        const double du = (u - shape->cx) / shape->rx;
        const double dv = (v - shape->cy) / shape->ry;
        if (du * du + dv * dv <= 1.0) {
            rgb = shape->rgb;
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<uint32_t> DrawAppIcon(int32_t size) {
    if (size <= 0) return {};
    constexpr int kSamples = 4;
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            uint32_t r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double u = (x + (sx + 0.5) / kSamples) / size;
                    const double v = (y + (sy + 0.5) / kSamples) / size;
                    uint32_t rgb = 0;
                    if (!SampleAt(u, v, rgb)) continue;
                    r += (rgb >> 16) & 0xFF;
                    g += (rgb >> 8) & 0xFF;
                    b += rgb & 0xFF;
                    ++covered;
                }
            }
            if (covered == 0) continue;
            // Colour averaged over the covered samples, alpha by coverage.
            const uint32_t alpha = covered * 255 / (kSamples * kSamples);
            pixels[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
                (alpha << 24) | ((r / covered) << 16) | ((g / covered) << 8) | (b / covered);
        }
    }
    return pixels;
}
