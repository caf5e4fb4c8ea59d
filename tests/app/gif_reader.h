// gif_reader.h: an animated GIF read back through giflib's decoder, as the
// full picture each frame leaves on screen, for the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/canvas.h"

struct CGifContents {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> palette;   // 0x00RRGGBB
    std::vector<int32_t> delays;     // each frame's, in centiseconds
    std::vector<int32_t> disposals;  // each frame's disposal mode
    bool loopsForever = false;       // a NETSCAPE2.0 extension with count 0
    // The pictures of the frames `keep` chose by their start time (the sum
    // of the delays before them), and of the last frame.
    std::vector<std::pair<int64_t, CPixelBuffer>> kept;
    std::optional<CPixelBuffer> last;
};

// Empty when giflib cannot read the file.
std::optional<CGifContents> ReadGif(const std::string& path,
                                    const std::function<bool(int64_t start)>& keep = {});
