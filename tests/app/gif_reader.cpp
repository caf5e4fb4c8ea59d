// gif_reader.cpp: decoding with DGifSlurp and drawing each frame's rectangle
// over the picture left before it.
#include "tests/app/gif_reader.h"

#include <gif_lib.h>

#include <cstring>

namespace {

// Looks at each pair of neighbouring extension blocks. It matches an application block whose 11
// bytes are "NETSCAPE2.0", followed by a 3-byte block holding sub-block id 1 and a little-endian
// loop count of 0 (low byte, then high byte). The i + 1 bound stops the scan at the last pair, so
// an image with fewer than two blocks gives false.
bool IsLoopExtension(const SavedImage& image) {
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& leader = image.ExtensionBlocks[i];
        const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
        if (leader.Function == APPLICATION_EXT_FUNC_CODE && leader.ByteCount == 11 &&
            std::memcmp(leader.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 &&
            data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0)
            return true;
    }
    return false;
}

// Only the frame's own rectangle, placed at (Left, Top), is written; pixels outside it keep what
// earlier frames drew. Raster bytes are row-major, so in a 10-wide frame the pixel x = 3, y = 2 is
// RasterBits[23].
void DrawFrame(const GifFileType& gif, const SavedImage& image, CPixelBuffer& picture) {
    const GifImageDesc& desc = image.ImageDesc;
    // The global map is known to exist here because ReadGif refuses files without one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif.SColorMap;
    for (int y = 0; y < desc.Height; ++y) {
        for (int x = 0; x < desc.Width; ++x) {
            const GifColorType c = map->Colors[image.RasterBits[y * desc.Width + x]];
            picture.SetPixel(desc.Left + x, desc.Top + y,
                             (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue);
        }
    }
}

}  // namespace

std::optional<CGifContents> ReadGif(const std::string& path,
                                    const std::function<bool(int64_t start)>& keep) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return std::nullopt;
    // DGifSlurp decodes every frame into SavedImages up front. Each early return must close the
    // handle.
    if (DGifSlurp(gif) != GIF_OK || !gif->SColorMap || gif->ImageCount == 0) {
        DGifCloseFile(gif, &error);
        return std::nullopt;
    }
    CGifContents contents;
    contents.width = gif->SWidth;
    contents.height = gif->SHeight;
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
        const GifColorType c = gif->SColorMap->Colors[i];
        contents.palette.push_back((uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue);
    }
    // giflib attaches the extension blocks read before the first image to frame 0, so the loop
    // block is looked for only there.
    contents.loopsForever = IsLoopExtension(gif->SavedImages[0]);

    // Pixels that no frame covers keep this value.
    CPixelBuffer picture(gif->SWidth, gif->SHeight, 0x123456);  // no frame's colour
    int64_t start = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        // Value-initialised, so the fields are defined whatever DGifSavedExtensionToGCB finds; its
        // return value is not checked.
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        DrawFrame(*gif, gif->SavedImages[i], picture);
        // start is the sum of the earlier delays: with delays 10 and 20, the frames start at 0, 10
        // and 30. The copy is taken after this frame is drawn. An empty keep keeps nothing.
        if (keep && keep(start)) contents.kept.emplace_back(start, picture);
        contents.delays.push_back(control.DelayTime);
        contents.disposals.push_back(control.DisposalMode);
        start += control.DelayTime;
    }
    contents.last = picture;
    DGifCloseFile(gif, &error);
    return contents;
}
