// svg.cpp: gathering the trail's dots and writing them as SVG paths.
#include "app/svg.h"

#include <algorithm>
#include <cstdio>

namespace {

// Dots on one line of a path's data, so that the file stays readable.
constexpr size_t kDotsPerLine = 16;

void Append(std::string& out, const char* format, auto... values) {
    char text[160];
    const int length = std::snprintf(text, sizeof text, format, values...);
    if (length > 0) out.append(text, static_cast<size_t>(std::min<int>(length, sizeof text - 1)));
}

// One stretch: each dot a square from its top-left corner, the next square's
// corner reached by a relative move from this one's (where "z" leaves the
// pen).
template <typename CDot>
void AppendStretch(std::string& out, const CDot* dots, size_t count) {
    out += "<path d=\"";
    for (size_t i = 0; i < count; ++i) {
        if (i == 0) Append(out, "M%d %d", dots[0].x - 1, dots[0].y - 1);
        else Append(out, "%sm%d %d", i % kDotsPerLine == 0 ? "\n" : "", dots[i].x - dots[i - 1].x,
                    dots[i].y - dots[i - 1].y);
        out += "h2v2h-2z";
    }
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

}  // namespace

void CSvgTrail::AfterStep(const CTurtleStep& step) {
    if (step.pen == 0) {
        m_stretchOpen = false;
        return;
    }
    // The dot covers the pixels up and left of (px, py).
    if (step.px < 0 || step.py < 0 || step.px > m_width || step.py > m_height) return;
    const CDot dot{step.px, step.py};
    if (m_stretchOpen && m_dots.back() == dot) return;
    if (!m_stretchOpen) m_stretchStarts.push_back(m_dots.size());
    m_stretchOpen = true;
    m_dots.push_back(dot);
}

std::string CSvgTrail::Document(const CTurtleCanvas::CMarker& marker) const {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    Append(out,
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%d\" height=\"%d\" "
           "viewBox=\"0 0 %d %d\">\n",
           m_width, m_height, m_width, m_height);
    Append(out, "<rect width=\"%d\" height=\"%d\" fill=\"#fff\"/>\n", m_width, m_height);
    // Squares on whole pixels: drawn crisply they are the trail's pixels.
    out += "<g fill=\"#000\" shape-rendering=\"crispEdges\">\n";
    for (size_t i = 0; i < m_stretchStarts.size(); ++i) {
        const size_t end = i + 1 < m_stretchStarts.size() ? m_stretchStarts[i + 1] : m_dots.size();
        AppendStretch(out, &m_dots[m_stretchStarts[i]], end - m_stretchStarts[i]);
    }
    out += "</g>\n";
    AppendMarker(out, marker);
    out += "</svg>\n";
    return out;
}

std::optional<std::string> WriteSvg(const std::string& path, const CSvgTrail& trail,
                                    const CTurtleCanvas::CMarker& marker, const std::string& keep) {
    const std::string document = trail.Document(marker);
    return ReplaceFileWith(path, std::vector<uint8_t>(document.begin(), document.end()), keep);
}
