// gif.h: the run as an animated GIF, written while it runs.
//
// A frame shows what the window shows after a turtle step: the trail with the
// turtle marker and heading line. One is taken every N steps, and since a step
// is 10 ms, N steps last N centiseconds: the file plays at the window's real
// speed. Each frame holds only the rectangle that changed since the one
// before and leaves the rest standing; a frame that changes nothing adds its
// time to the one before instead, so a turtle standing still costs nothing.
// The frames go to the file as they come: memory stays the same however long
// the run. The last frame is the picture at the end of the run, held for 2 s,
// and the animation loops.
//
// Timing rule, which the tests rely on: a frame starts, counted in
// centiseconds from the start of the animation, at the number of steps after
// which it shows the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/canvas.h"
#include "app/filetarget.h"
#include "exec/cmdline.h"

struct GifFileType;

// How long the last frame stays before the animation starts again, in
// centiseconds.
inline constexpr int32_t kGifFinalHold = 200;

class CGifRecorder {
public:
    // `every`: a frame every that many steps, 1 to kMaxGifEvery.
    explicit CGifRecorder(int32_t every = kDefaultGifEvery);
    ~CGifRecorder();
    CGifRecorder(const CGifRecorder&) = delete;
    CGifRecorder& operator=(const CGifRecorder&) = delete;

    // Starts the file for a canvas of width x height, beginning with the
    // blank canvas the window shows before the first step. Returns why it
    // cannot (filetarget.h's rules, or the system's reason).
    std::optional<std::string> Open(const std::string& path, const std::string& keep, int32_t width,
                                    int32_t height);

    // After the turtle went from `before` to `after` steps: takes the frame
    // when a multiple of N lies in (before, after]. `taken`: the step the
    // canvas took, when it took one; otherwise the steps must have left the
    // picture as it was, as steps counted without being taken do.
    void AfterSteps(int64_t before, int64_t after, const CTurtleStep* taken, CTurtleCanvas& canvas);

    // Ends the animation with `last`, the picture after `steps` steps, and
    // puts the file in place. Nothing once it is there, else the reason.
    std::optional<std::string> Finish(const CPixelBuffer& last, int64_t steps);

private:
    struct CRect {
        int32_t left = 0, top = 0, width = 0, height = 0;
    };

    void Record(const CPixelBuffer& frame, int64_t step, const CRowSpan& rows);
    CRect ChangedRect(const CPixelBuffer& frame, const CRowSpan& rows) const;
    void TakePending(const CPixelBuffer& frame, const CRect& rect, int64_t step);
    void WritePending(int64_t delay);
    void WriteFrame(const CRect& rect, const uint8_t* indices, int32_t delay);
    void Fail(const char* what);
    void Close();

    int32_t m_every;
    GifFileType* m_gif = nullptr;
    CReplacingFile m_file;
    std::optional<std::string> m_failure;
    // The picture as the frames written or pending show it, where it shows
    // the marker, and the rows where the canvas has drawn dots since: only
    // these rows can differ in the next frame.
    CPixelBuffer m_shown{0, 0};
    CTurtleCanvas::CMarker m_shownMarker;
    CRowSpan m_dotRows;
    // The last frame taken, written once its time is known.
    CRect m_pendingRect;
    std::vector<uint8_t> m_pendingIndices;
    int64_t m_pendingStep = 0;
};
