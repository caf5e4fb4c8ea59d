// canvas.cpp: the turtle's motion step, the pixel primitives and the repaint.
#include "model/canvas.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "model/numconv.h"

namespace {

// The program has always used this value of pi for turning; a closer one
// would move turtles of long-running scripts to slightly different pixels.
constexpr double kPi = 3.14159265358979;

// One unit of the step size is 1/64 pixel.
constexpr double kStepUnit = 0.015625;

constexpr double kHeadingLineLength = 10.0;

}  // namespace

CTurtlePose StartingPose(int32_t width, int32_t height) {
    return CTurtlePose{static_cast<double>(width / 2), static_cast<double>(height / 2), 0.0};
}

namespace {

// The step size and the turn a step takes, within their bounds. Plain
// comparisons rather than std::clamp: a NaN passes through unchanged instead
// of being taken as a bound.
double StepOf(const CTurtleSnapshot::Values& values) {
    double step = values.stepSize;
    if (step < -64.0) step = -64.0;
    else if (step > 64.0) step = 64.0;
    return step;
}

// In radians, what a step adds to the heading.
double TurnOf(const CTurtleSnapshot::Values& values) {
    double turn = values.angle;
    if (turn < -8.0) turn = -8.0;
    else if (turn > 8.0) turn = 8.0;
    return turn * kPi / 180.0;
}

}  // namespace

CTurtleStep TurtleStep(CTurtlePose& pose, const CTurtleSnapshot::Values& values,
                       int32_t clientHeight) {
    CTurtleStep result;
    result.pen = TruncateToInt32(values.penDown);

    // Move along the old heading first, then turn.
    const double step = StepOf(values);
    pose.x = pose.x + std::cos(pose.heading) * step * kStepUnit;
    pose.y = pose.y + std::sin(pose.heading) * step * kStepUnit;
    pose.heading = pose.heading + TurnOf(values);

    result.px = TruncateToInt32(pose.x);
    // Pixel rows grow downwards; wrap rather than overflow for a turtle that
    // has wandered billions of pixels away.
    result.py = WrapInt32(static_cast<int64_t>(clientHeight) - TruncateToInt32(pose.y));
    return result;
}

CPixelBuffer::CPixelBuffer(int32_t width, int32_t height, uint32_t colour)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), colour) {}

uint32_t CPixelBuffer::Pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return kColourWhite;
    return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

void CPixelBuffer::SetPixel(int32_t x, int32_t y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] =
        colour;
}

void CPixelBuffer::Fill(uint32_t colour) { std::fill(m_pixels.begin(), m_pixels.end(), colour); }

namespace {

// Which pixels an ellipse in a bounding rectangle covers. The rectangle
// [left, right) x [top, bottom) holds the pixels; a pixel belongs to the
// ellipse when its centre lies inside the ellipse that touches the outer
// edges of the rectangle's outermost pixels. Worked in doubled coordinates
// so that the centre, which may fall between pixels, stays an integer and
// the test is exact.
class CEllipseShape {
public:
    CEllipseShape(int64_t left, int64_t top, int64_t right, int64_t bottom)
        : m_centre2x(left + right - 1), m_centre2y(top + bottom - 1),
          m_width(right - left), m_height(bottom - top) {}

    bool Contains(int64_t x, int64_t y) const {
        const int64_t dx = 2 * x - m_centre2x;
        const int64_t dy = 2 * y - m_centre2y;
        // (dx / w)^2 + (dy / h)^2 <= 1, multiplied out.
        return dx * dx * m_height * m_height + dy * dy * m_width * m_width <=
               m_width * m_width * m_height * m_height;
    }

    // A pixel of the ellipse with a neighbour outside it belongs to the
    // outline; this keeps the outline one pixel wide and without gaps.
    bool OnOutline(int64_t x, int64_t y) const {
        return !Contains(x - 1, y) || !Contains(x + 1, y) || !Contains(x, y - 1) ||
               !Contains(x, y + 1);
    }

private:
    int64_t m_centre2x;
    int64_t m_centre2y;
    int64_t m_width;
    int64_t m_height;
};

}  // namespace

void CPixelBuffer::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // A rectangle given the wrong way round means the same rectangle.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left == right || top == bottom) return;

    const CEllipseShape shape(left, top, right, bottom);
    const int32_t xFrom = std::max(left, 0);
    const int32_t xTo = std::min(right, m_width);
    const int32_t yFrom = std::max(top, 0);
    const int32_t yTo = std::min(bottom, m_height);
    for (int32_t y = yFrom; y < yTo; ++y) {
        for (int32_t x = xFrom; x < xTo; ++x) {
            if (!shape.Contains(x, y)) continue;
            SetPixel(x, y, shape.OnOutline(x, y) ? kColourBlack : kColourWhite);
        }
    }
}

void CPixelBuffer::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Bresenham's line, stopping before the end point. Worked in 64 bits so
    // that far-away end points cannot overflow.
    int64_t x = x0;
    int64_t y = y0;
    const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0);
    const int64_t dy = -std::llabs(static_cast<int64_t>(y1) - y0);
    const int64_t sx = x0 < x1 ? 1 : -1;
    const int64_t sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    while (x != x1 || y != y1) {
        // Both coordinates only ever move one way, so once the line has
        // passed the buffer's far edge in either of them nothing more can show.
        if ((sx > 0 ? x >= m_width : x < 0) || (sy > 0 ? y >= m_height : y < 0)) break;
        SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), kColourBlack);
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void CPixelBuffer::CopyFrom(const CPixelBuffer& other) {
    assert(other.m_width == m_width && other.m_height == m_height);
    std::copy(other.m_pixels.begin(), other.m_pixels.end(), m_pixels.begin());
}

void CPixelBuffer::CopyRowsFrom(const CPixelBuffer& other, int32_t top, int32_t bottom) {
    assert(other.m_width == m_width && other.m_height == m_height);
    top = std::max(top, 0);
    bottom = std::min(bottom, m_height);
    if (top >= bottom) return;
    const size_t from = static_cast<size_t>(top) * static_cast<size_t>(m_width);
    const size_t to = static_cast<size_t>(bottom) * static_cast<size_t>(m_width);
    std::copy(other.m_pixels.begin() + static_cast<ptrdiff_t>(from),
              other.m_pixels.begin() + static_cast<ptrdiff_t>(to),
              m_pixels.begin() + static_cast<ptrdiff_t>(from));
}

CTurtleCanvas::CTurtleCanvas(int32_t width, int32_t height, ECanvasPixels pixels)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pose(StartingPose(width, height)),
      m_trail(pixels == ECanvasPixels::Kept ? width : 0, pixels == ECanvasPixels::Kept ? height : 0),
      m_frame(pixels == ECanvasPixels::Kept ? width : 0, pixels == ECanvasPixels::Kept ? height : 0) {}

CTurtleStep CTurtleCanvas::Tick(const CTurtleSnapshot::Values& values) {
    const CTurtleStep step = Advance(values);
    ComposeFrame();
    return step;
}

CTurtleStep CTurtleCanvas::Advance(const CTurtleSnapshot::Values& values) {
    const CTurtleStep step = TurtleStep(m_pose, values, m_height);

    // Everything drawn lies within the marker's radius of the turtle, so a
    // turtle far outside the canvas can be drawn from a nearer point with the
    // same visible result; this keeps the coordinates below small.
    constexpr int32_t kMargin = 4 * kTurtleMarkerRadius;
    m_drawX = std::clamp(step.px, -kMargin, m_width + kMargin);
    m_drawY = std::clamp(step.py, -kMargin, m_height + kMargin);
    m_hasStepped = true;

    if (step.pen != 0) {
        m_trail.Ellipse(m_drawX - 1, m_drawY - 1, m_drawX + 1, m_drawY + 1);
        m_newDotRows.Add(m_drawY - 1, m_drawY + 1);
    }
    return step;
}

// With the step size 0, a step moves the turtle by cos(heading) * 0, a zero,
// which leaves x and y as they are to the bit as long as neither is zero
// (-0.0 plus 0.0 is 0.0) or beyond the finite numbers, and the heading
// stays finite (the cosine of an infinity is NaN). The turtle then stays on
// its pixel, and a dot drawn there again covers the same pixels the same
// way: all a step changes is the heading, which is summed step by step as
// the steps would (the sum of n turns is not n times the turn). Once a turn
// leaves the heading as it was, every later one does.
int64_t CTurtleCanvas::TurnOnTheSpot(const CTurtleSnapshot::Values& values, int64_t count) {
    const bool stays = m_hasStepped && StepOf(values) == 0.0 && std::isfinite(m_pose.x) && m_pose.x != 0.0 &&
                       std::isfinite(m_pose.y) && m_pose.y != 0.0 && std::isfinite(m_pose.heading);
    const double turn = TurnOf(values);
    if (!stays || std::isnan(turn)) return 0;
    double heading = m_pose.heading;
    for (int64_t i = 0; i < count; ++i) {
        const double next = heading + turn;
        if (std::bit_cast<uint64_t>(next) == std::bit_cast<uint64_t>(heading)) break;
        heading = next;
    }
    m_pose.heading = heading;
    return count;
}

CTurtleCanvas::CMarker CTurtleCanvas::Marker() const {
    if (!m_hasStepped) return {};
    const int32_t px = m_drawX, py = m_drawY;
    // The offsets are at most 10 unless the heading is NaN; then they are the
    // integer conversion's INT32_MIN, and the sum wraps as it always has.
    const int32_t hx = WrapInt32(static_cast<int64_t>(px) +
                                 TruncateToInt32(kHeadingLineLength * std::cos(m_pose.heading)));
    const int32_t hy = WrapInt32(static_cast<int64_t>(py) -
                                 TruncateToInt32(kHeadingLineLength * std::sin(m_pose.heading)));
    return CMarker{true, px, py, hx, hy};
}

CRowSpan CTurtleCanvas::CMarker::Rows() const {
    CRowSpan rows;
    if (!shown) return rows;
    rows.Add(int64_t{y} - kTurtleMarkerRadius, int64_t{y} + kTurtleMarkerRadius);
    rows.Add(std::min(y, headY), int64_t{std::max(y, headY)} + 1);
    return rows;
}

void CTurtleCanvas::ComposeFrame() {
    const CMarker marker = Marker();
    if (!marker.shown) return;
    CRowSpan rows = m_shownMarkerRows;
    rows.Add(m_newDotRows);
    m_shownMarkerRows = marker.Rows();
    rows.Add(m_shownMarkerRows);
    m_newDotRows = {};
    m_frame.CopyRowsFrom(m_trail, rows.TopIn(m_frame.Height()), rows.BottomIn(m_frame.Height()));
    m_frame.Ellipse(marker.x - kTurtleMarkerRadius, marker.y - kTurtleMarkerRadius,
                    marker.x + kTurtleMarkerRadius, marker.y + kTurtleMarkerRadius);
    m_frame.Line(marker.x, marker.y, marker.headX, marker.headY);
}
