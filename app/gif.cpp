// gif.cpp: the animated GIF through giflib's encoder, which writes through a
// function of ours into the replacing file, so the frames reach the disk as
// they are made.
#include "app/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// The canvas draws in white and black only (a white canvas, black dots, a
// marker that is a black outline around white, a black heading line), so two
// palette entries hold every picture exactly.
constexpr GifColorType kPalette[] = {{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}};
constexpr int kPaletteBits = 1;

uint8_t PaletteIndex(uint32_t colour) {
    assert(colour == kColourWhite || colour == kColourBlack);
    return colour == kColourBlack ? 1 : 0;
}

// The longest delay one frame can carry (16 bits of centiseconds).
constexpr int64_t kMaxDelay = 65535;

int WriteToFile(GifFileType* gif, const GifByteType* bytes, int count) {
    static_cast<CReplacingFile*>(gif->UserData)->Write(bytes, static_cast<size_t>(count));
    return count;
}

}  // namespace

CGifRecorder::CGifRecorder(int32_t every) : m_every(std::clamp(every, 1, kMaxGifEvery)) {}

CGifRecorder::~CGifRecorder() { Close(); }

void CGifRecorder::Close() {
    if (!m_gif) return;
    int error = 0;
    EGifCloseFile(m_gif, &error);  // frees it, whatever the outcome
    m_gif = nullptr;
}

void CGifRecorder::Fail(const char* what) {
    if (!m_failure) m_failure = std::string("cannot encode the animation: ") + what;
}

std::optional<std::string> CGifRecorder::Open(const std::string& path, const std::string& keep,
                                              int32_t width, int32_t height) {
    Close();
    if (width <= 0 || height <= 0) return "the picture is empty";
    if (width > 65535 || height > 65535) return "the picture is too large for a GIF";
    if (std::optional<std::string> why = m_file.Open(path, keep)) return why;
    int error = 0;
    m_gif = EGifOpen(&m_file, WriteToFile, &error);
    if (!m_gif) {
        m_file.Abandon();
        return std::string("cannot encode the animation: ") + GifErrorString(error);
    }
    EGifSetGifVersion(m_gif, true);

    ColorMapObject* palette = GifMakeMapObject(1 << kPaletteBits, kPalette);
    const bool started =
        palette && EGifPutScreenDesc(m_gif, width, height, kPaletteBits, 0, palette) == GIF_OK;
    GifFreeMapObject(palette);  // the encoder keeps a copy
    // Loop for ever: the application extension that browsers read for it.
    static const GifByteType kLoopForever[] = {1, 0, 0};
    if (!started || EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(m_gif, 11, "NETSCAPE2.0") != GIF_OK ||
        EGifPutExtensionBlock(m_gif, 3, kLoopForever) != GIF_OK ||
        EGifPutExtensionTrailer(m_gif) != GIF_OK) {
        const std::string why = GifErrorString(m_gif->Error);
        Close();
        m_file.Abandon();
        return "cannot encode the animation: " + why;
    }

    // The first frame: the blank canvas, all of it.
    m_failure.reset();
    m_shown = CPixelBuffer(width, height);
    m_pendingIndices.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    TakePending(m_shown, CRect{0, 0, width, height}, 0);
    return std::nullopt;
}

void CGifRecorder::AfterSteps(int64_t before, int64_t after, const CTurtleStep* taken,
                              CTurtleCanvas& canvas) {
    if (!m_gif || after <= before) return;
    if (taken && taken->pen != 0) m_dotRows.Add(int64_t{taken->py} - 1, int64_t{taken->py} + 1);
    // The first multiple of N after `before`: the picture there is the
    // picture now, and any later multiple up to `after` shows the same.
    const int64_t frameStep = (before / m_every + 1) * m_every;
    if (frameStep > after) return;
    const CTurtleCanvas::CMarker marker = canvas.Marker();
    CRowSpan rows = m_dotRows;
    rows.Add(m_shownMarker.Rows());
    rows.Add(marker.Rows());
    canvas.ComposeFrame();
    Record(canvas.Frame(), frameStep, rows);
    m_shownMarker = marker;
    m_dotRows = {};
}

void CGifRecorder::Record(const CPixelBuffer& frame, int64_t step, const CRowSpan& rows) {
    // A picture is decided by the step count, so a second frame at the same
    // step shows nothing new.
    if (step <= m_pendingStep || frame.Width() != m_shown.Width() ||
        frame.Height() != m_shown.Height())
        return;
    const CRect rect = ChangedRect(frame, rows);
    if (rect.width == 0) return;  // the pending frame lasts longer
    WritePending(step - m_pendingStep);
    TakePending(frame, rect, step);
}

// The smallest rectangle holding every pixel of `rows` where `frame` differs
// from the picture shown. Rows are compared whole first: mostly only a few
// of the marker's rows differ.
CGifRecorder::CRect CGifRecorder::ChangedRect(const CPixelBuffer& frame, const CRowSpan& rows) const {
    const int32_t width = frame.Width();
    int32_t top = -1, bottom = -1, left = width, right = -1;
    for (int32_t y = rows.TopIn(frame.Height()); y < rows.BottomIn(frame.Height()); ++y) {
        const uint32_t* now = frame.Data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        const uint32_t* was = m_shown.Data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (std::memcmp(now, was, static_cast<size_t>(width) * sizeof(uint32_t)) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int32_t first = 0;
        while (now[first] == was[first]) ++first;
        int32_t last = width - 1;
        while (now[last] == was[last]) --last;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0) return CRect{};
    return CRect{left, top, right - left + 1, bottom - top + 1};
}

void CGifRecorder::TakePending(const CPixelBuffer& frame, const CRect& rect, int64_t step) {
    m_pendingIndices.clear();
    for (int32_t y = rect.top; y < rect.top + rect.height; ++y) {
        for (int32_t x = rect.left; x < rect.left + rect.width; ++x) {
            const uint32_t colour = frame.Pixel(x, y);
            m_shown.SetPixel(x, y, colour);
            m_pendingIndices.push_back(PaletteIndex(colour));
        }
    }
    m_pendingRect = rect;
    m_pendingStep = step;
}

// Writes the pending frame to last `delay` centiseconds. A delay longer than
// one frame can carry goes on in frames of one unchanged pixel.
void CGifRecorder::WritePending(int64_t delay) {
    WriteFrame(m_pendingRect, m_pendingIndices.data(),
               static_cast<int32_t>(std::min(delay, kMaxDelay)));
    for (delay -= kMaxDelay; delay > 0; delay -= kMaxDelay) {
        const uint8_t pixel = PaletteIndex(m_shown.Pixel(0, 0));
        WriteFrame(CRect{0, 0, 1, 1}, &pixel, static_cast<int32_t>(std::min(delay, kMaxDelay)));
    }
}

void CGifRecorder::WriteFrame(const CRect& rect, const uint8_t* indices, int32_t delay) {
    if (m_failure) return;
    // Each frame is drawn over the one before, which stays where it is not
    // covered.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
        EGifPutImageDesc(m_gif, rect.left, rect.top, rect.width, rect.height, false, nullptr) !=
            GIF_OK) {
        Fail(GifErrorString(m_gif->Error));
        return;
    }
    for (int32_t y = 0; y < rect.height; ++y) {
        // giflib's interface takes the row as writable though it only reads it.
        const size_t offset = static_cast<size_t>(y) * static_cast<size_t>(rect.width);
        GifPixelType* row = const_cast<GifPixelType*>(indices + offset);
        if (EGifPutLine(m_gif, row, rect.width) != GIF_OK) {
            Fail(GifErrorString(m_gif->Error));
            return;
        }
    }
}

std::optional<std::string> CGifRecorder::Finish(const CPixelBuffer& last, int64_t steps) {
    if (!m_gif) return m_failure ? m_failure : std::optional<std::string>("the file is not open");
    // The last picture may come from elsewhere than the canvas the steps
    // drew (the window keeps the one at a script error): compared whole.
    Record(last, steps, CRowSpan{0, last.Height()});
    WritePending(std::max<int64_t>(steps - m_pendingStep, 0) + kGifFinalHold);
    int error = 0;
    if (EGifCloseFile(m_gif, &error) != GIF_OK && !m_failure) Fail(GifErrorString(error));
    m_gif = nullptr;
    std::optional<std::string> failure = m_failure;
    if (failure) m_file.Abandon();
    else failure = m_file.Commit();
    m_shown = CPixelBuffer(0, 0);
    m_pendingIndices = {};
    return failure;
}
