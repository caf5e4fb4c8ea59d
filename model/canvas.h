// canvas.h: the turtle's motion step and the drawing of its canvas.
//
// Everything here is plain code over a pixel buffer, with no window system,
// so that the window and the headless runner draw exactly the same pixels.
// The drawing primitives follow the geometry of Windows GDI: an ellipse
// fills its bounding rectangle without the right and bottom edges, and a
// line leaves out its end point.
#pragma once

#include <cstdint>
#include <vector>

#include "model/turtle.h"

// The client area: 461 x 319 dialog units at dialog base units 6 x 12.
inline constexpr int32_t kCanvasWidth = 692;
inline constexpr int32_t kCanvasHeight = 479;

inline constexpr int32_t kTurtleMarkerRadius = 10;

inline constexpr uint32_t kColourWhite = 0xFFFFFF;
inline constexpr uint32_t kColourBlack = 0x000000;

// x to the right and y upwards from the bottom edge, in pixels; heading in
// radians, 0 pointing right, growing counter-clockwise, never reduced.
struct CTurtlePose {
    double x = 0.0;
    double y = 0.0;
    double heading = 0.0;
};

// The middle of a client area of w x h (truncated halves), pointing right.
CTurtlePose StartingPose(int32_t width, int32_t height);

// What one motion step hands to the drawing.
struct CTurtleStep {
    int32_t pen = 0;  // pen down when not 0
    int32_t px = 0;   // pixel column
    int32_t py = 0;   // pixel row, counted from the top
};

// One motion step: moves the pose by the step size along the heading from
// before the turn, then turns it, and gives the pixel position.
CTurtleStep TurtleStep(CTurtlePose& pose, const CTurtleSnapshot::Values& values,
                       int32_t clientHeight);

// A w x h image of 0x00RRGGBB pixels, row by row from the top. Drawing outside
// the buffer is clipped.
class CPixelBuffer {
public:
    CPixelBuffer(int32_t width, int32_t height, uint32_t colour = kColourWhite);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    const uint32_t* Data() const { return m_pixels.data(); }
    int32_t PitchBytes() const { return m_width * 4; }

    uint32_t Pixel(int32_t x, int32_t y) const;  // outside the buffer: white
    void SetPixel(int32_t x, int32_t y, uint32_t colour);
    void Fill(uint32_t colour);

    // Ellipse inscribed in [left, right) x [top, bottom): a one-pixel black
    // outline around a white inside.
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // A one-pixel black line from (x0, y0) towards (x1, y1), end point left out.
    // It stops where it leaves the buffer for good, but walks the stretch
    // before it enters: keep the start point near the buffer.
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    // Copies all of `other`, which must have the same size; or only its rows
    // from `top` up to `bottom`, clipped to the buffer.
    void CopyFrom(const CPixelBuffer& other);
    void CopyRowsFrom(const CPixelBuffer& other, int32_t top, int32_t bottom);

    bool operator==(const CPixelBuffer& other) const = default;

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<uint32_t> m_pixels;
};

// A band of pixel rows [top, bottom), grown to hold others; empty at first.
struct CRowSpan {
    int64_t top = 0;
    int64_t bottom = 0;

    bool Empty() const { return top >= bottom; }
    void Add(int64_t from, int64_t to) {
        if (from >= to) return;
        if (Empty()) {
            top = from;
            bottom = to;
            return;
        }
        top = from < top ? from : top;
        bottom = to > bottom ? to : bottom;
    }
    void Add(const CRowSpan& other) { Add(other.top, other.bottom); }
    // The rows within a buffer of `height` rows.
    int32_t TopIn(int32_t height) const { return static_cast<int32_t>(top < 0 ? 0 : top > height ? height : top); }
    int32_t BottomIn(int32_t height) const {
        return static_cast<int32_t>(bottom < 0 ? 0 : bottom > height ? height : bottom);
    }
};

// Whether a canvas keeps pixels. A run that shows and writes no picture
// needs only the turtle's pose, which depends on the canvas's size alone;
// without pixels it spares two buffers of the window's size filled white,
// most of what starting a short run costs.
enum class ECanvasPixels : uint8_t { Kept, None };

// The turtle with its two off-screen canvases: the trail, white at the start
// and never cleared, and the frame composed anew on every tick.
class CTurtleCanvas {
public:
    explicit CTurtleCanvas(int32_t width = kCanvasWidth, int32_t height = kCanvasHeight,
                           ECanvasPixels pixels = ECanvasPixels::Kept);

    // One repaint: motion step, a dot on the trail when the pen is down, then
    // the frame from the trail with the turtle marker and heading line on top.
    CTurtleStep Tick(const CTurtleSnapshot::Values& values);

    // The two halves of Tick. A headless run takes thousands of steps that
    // nobody sees, so it advances the turtle alone and composes the frame
    // once, at the end.
    CTurtleStep Advance(const CTurtleSnapshot::Values& values);
    // Right after a step with the same values: the next `count` steps at
    // once, when all they would change is the heading (the step size is 0),
    // with the same pose and picture as Advance `count` times. Returns `count`, or 0, nothing done, when a step would
    // do more than turn, or might.
    int64_t TurnOnTheSpot(const CTurtleSnapshot::Values& values, int64_t count);
    void ComposeFrame();  // at the last step's position; nothing before a step

    // Where the frame draws the turtle: the marker, a circle of
    // kTurtleMarkerRadius around (x, y), and the heading line from there
    // towards (headX, headY). Pictures in other forms (SVG) draw the same.
    struct CMarker {
        bool shown = false;  // not before the first step
        int32_t x = 0, y = 0, headX = 0, headY = 0;
        CRowSpan Rows() const;  // every row the marker and line may touch
    };
    CMarker Marker() const;

    const CTurtlePose& Pose() const { return m_pose; }
    const CPixelBuffer& Trail() const { return m_trail; }
    const CPixelBuffer& Frame() const { return m_frame; }

private:
    int32_t m_width;
    int32_t m_height;
    CTurtlePose m_pose;
    CPixelBuffer m_trail;
    CPixelBuffer m_frame;
    bool m_hasStepped = false;
    int32_t m_drawX = 0;  // the last step's pixel position, brought near the canvas
    int32_t m_drawY = 0;
    // The frame differs from the trail only under the marker it shows and in
    // the rows the trail has gained dots in since: composing copies only
    // those rows, which keeps a frame for every step cheap.
    CRowSpan m_shownMarkerRows;
    CRowSpan m_newDotRows;
};
