// svg.cpp: gathering the trail's stretches and writing them as SVG paths,
// as lines (--svg) or as the trail's pixel squares (--svg-pixels).
#include "app/svg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Points on one line of a path's data, so that the file stays readable.
constexpr size_t kPointsPerLine = 16;

// Half the stroke: a line this close to the canvas still shows on it.
constexpr int32_t kHalfStroke = 1;

// Offsets below this are merged when in line; their products stay exact.
constexpr int64_t kMergeableOffset = int64_t{1} << 20;

void Append(std::string& out, const char* format, auto... values) {
    char text[160];
    const int length = std::snprintf(text, sizeof text, format, values...);
    if (length > 0) out.append(text, static_cast<size_t>(std::min<int>(length, sizeof text - 1)));
}

void AppendHeader(std::string& out, int32_t width, int32_t height) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    Append(out,
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%d\" height=\"%d\" "
           "viewBox=\"0 0 %d %d\">\n",
           width, height, width, height);
}

// Each point after the first as a relative move from the one before.
int64_t OffsetX(const CSvgPoint* points, size_t i) { return int64_t{points[i].x} - points[i - 1].x; }
int64_t OffsetY(const CSvgPoint* points, size_t i) { return int64_t{points[i].y} - points[i - 1].y; }

// One stretch as a line: one "l" whose moves follow it, a number separated
// from the one before by its minus sign where it has one. A stretch of one
// point is a round dot (a path of no length, which round caps draw as a
// circle).
void AppendLine(std::string& out, const CSvgPoint* points, size_t count) {
    Append(out, "<path d=\"M%d %d%s", points[0].x, points[0].y, count == 1 ? "h0" : "l");
    for (size_t i = 1; i < count; ++i) {
        if (i % kPointsPerLine == 0) out += '\n';
        const int64_t x = OffsetX(points, i), y = OffsetY(points, i);
        Append(out, x < 0 || i == 1 || i % kPointsPerLine == 0 ? "%lld" : " %lld", static_cast<long long>(x));
        Append(out, y < 0 ? "%lld" : " %lld", static_cast<long long>(y));
    }
    out += "\"/>\n";
}

// One stretch of dots: each a square from its top-left corner, the next
// square's corner reached by a relative move from this one's (where "z"
// leaves the pen).
void AppendSquares(std::string& out, const CSvgPoint* dots, size_t count) {
    Append(out, "<path d=\"M%d %dh2v2h-2z", dots[0].x - 1, dots[0].y - 1);
    for (size_t i = 1; i < count; ++i)
        Append(out, "%sm%lld %lldh2v2h-2z", i % kPointsPerLine == 0 ? "\n" : "",
               static_cast<long long>(OffsetX(dots, i)), static_cast<long long>(OffsetY(dots, i)));
    out += "\"/>\n";
}

// The marker as the frame draws it: a one-pixel outline round white, over
// the pixels within kTurtleMarkerRadius of the turtle's pixel corner; the
// heading line through the centres of its pixels.
void AppendMarker(std::string& out, const CTurtleCanvas::CMarker& marker) {
    if (!marker.shown) return;
    Append(out, "<circle cx=\"%d\" cy=\"%d\" r=\"%d.5\" fill=\"#fff\" stroke=\"#000\"/>\n", marker.x,
           marker.y, kTurtleMarkerRadius - 1);
    Append(out, "<path d=\"M%d.5 %d.5L%d.5 %d.5\" stroke=\"#000\"/>\n", marker.x, marker.y,
           marker.headX, marker.headY);
}

template <typename FAppend>
void AppendStretches(std::string& out, const CSvgStretches& stretches, FAppend append) {
    for (size_t i = 0; i < stretches.starts.size(); ++i)
        append(out, &stretches.points[stretches.starts[i]], stretches.End(i) - stretches.starts[i]);
}

// Whether `point` goes on in the direction from `before` to `last`, so that
// `last` can be left out of the line.
bool GoesStraightOn(CSvgPoint before, CSvgPoint last, CSvgPoint point) {
    const int64_t ux = int64_t{last.x} - before.x, uy = int64_t{last.y} - before.y;
    const int64_t vx = int64_t{point.x} - last.x, vy = int64_t{point.y} - last.y;
    for (int64_t offset : {ux, uy, vx, vy})
        if (std::llabs(offset) >= kMergeableOffset) return false;
    return ux * vy == uy * vx && ux * vx + uy * vy > 0;
}

}  // namespace

void CSvgStretches::Start(CSvgPoint first) {
    starts.push_back(points.size());
    points.push_back(first);
    open = true;
}

bool CSvgLines::SegmentShows(CSvgPoint from, CSvgPoint to) const {
    return std::max(from.x, to.x) >= -kHalfStroke && std::min(from.x, to.x) <= m_width + kHalfStroke &&
           std::max(from.y, to.y) >= -kHalfStroke && std::min(from.y, to.y) <= m_height + kHalfStroke;
}

void CSvgLines::Extend(CSvgPoint point) {
    std::vector<CSvgPoint>& points = m_stretches.points;
    if (points.size() - m_stretches.starts.back() >= 2 &&
        GoesStraightOn(points[points.size() - 2], points.back(), point)) {
        points.back() = point;
        return;
    }
    points.push_back(point);
}

void CSvgLines::AfterStep(const CTurtleStep& step) {
    if (step.pen == 0) {
        m_stretches.open = false;
        m_last.reset();
        return;
    }
    const CSvgPoint point{step.px, step.py};
    const std::optional<CSvgPoint> last = m_last;
    m_last = point;
    // The pen has just gone down: the trail starts at this step's position.
    if (!last) {
        if (SegmentShows(point, point)) m_stretches.Start(point);
        return;
    }
    if (*last == point) return;
    if (!SegmentShows(*last, point)) {
        m_stretches.open = false;
        return;
    }
    if (!m_stretches.open) m_stretches.Start(*last);
    Extend(point);
}

std::string CSvgLines::Document(const CTurtleCanvas::CMarker* marker) const {
    std::string out;
    AppendHeader(out, m_width, m_height);
    out += "<g fill=\"none\" stroke=\"#000\" stroke-width=\"2\" stroke-linecap=\"round\" "
           "stroke-linejoin=\"round\">\n";
    AppendStretches(out, m_stretches, AppendLine);
    out += "</g>\n";
    if (marker) AppendMarker(out, *marker);
    out += "</svg>\n";
    return out;
}

void CSvgPixels::AfterStep(const CTurtleStep& step) {
    if (step.pen == 0) {
        m_dots.open = false;
        return;
    }
    // The dot covers the pixels up and left of (px, py).
    if (step.px < 0 || step.py < 0 || step.px > m_width || step.py > m_height) return;
    const CSvgPoint dot{step.px, step.py};
    if (m_dots.open && m_dots.points.back() == dot) return;
    if (m_dots.open) m_dots.points.push_back(dot);
    else m_dots.Start(dot);
}

std::string CSvgPixels::Document(const CTurtleCanvas::CMarker& marker) const {
    std::string out;
    AppendHeader(out, m_width, m_height);
    Append(out, "<rect width=\"%d\" height=\"%d\" fill=\"#fff\"/>\n", m_width, m_height);
    // Squares on whole pixels: drawn crisply they are the trail's pixels.
    out += "<g fill=\"#000\" shape-rendering=\"crispEdges\">\n";
    AppendStretches(out, m_dots, AppendSquares);
    out += "</g>\n";
    AppendMarker(out, marker);
    out += "</svg>\n";
    return out;
}

std::optional<std::string> WriteSvg(const std::string& path, const std::string& document, const std::string& keep) {
    return ReplaceFileWith(path, std::vector<uint8_t>(document.begin(), document.end()), keep);
}
