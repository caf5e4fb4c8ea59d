// svg.h: the drawing as an SVG 1.1 picture, in two forms.
//
// Both have the canvas's size, in the canvas's pixel coordinates (x to the
// right, y downwards, a pixel's corners at whole numbers), and both are
// gathered as the run goes, so the memory is proportional to what the
// picture holds: a step on the spot of the one before adds nothing.
//
// The lines (--svg): every stretch the turtle walks with its pen down is one
// path through its successive positions, stroked 2 pixels wide with round
// ends and joints, so that rasterised at 1x it covers the trail's pixels and
// scaled up it stays smooth. Points that lie on the straight line before them
// are merged, and the parts of a stretch outside the canvas are left out.
// There is no background and, unless asked for, no marker: a pen plotter
// draws every shape it is given, and the paper is the background.
//
// The pixels (--svg-pixels): every stretch is one path of its dots, each dot
// the 2 x 2 pixel square the trail draws, on white, with the turtle marker
// and its heading line where the last frame shows them: the picture is the
// PNG's, exactly, at any zoom.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/filetarget.h"
#include "model/canvas.h"

struct CSvgPoint {
    int32_t x = 0, y = 0;  // a pixel corner
    bool operator==(const CSvgPoint&) const = default;
};

// The points of pen-down stretches, each stretch a run of them.
struct CSvgStretches {
    std::vector<CSvgPoint> points;
    std::vector<size_t> starts;  // index of each stretch's first point
    bool open = false;           // the last stretch takes further points

    void Start(CSvgPoint first);
    size_t End(size_t stretch) const { return stretch + 1 < starts.size() ? starts[stretch + 1] : points.size(); }
};

class CSvgLines {
public:
    CSvgLines(int32_t width = kCanvasWidth, int32_t height = kCanvasHeight) : m_width(width), m_height(height) {}

    // After each step the canvas takes (Advance's result).
    void AfterStep(const CTurtleStep& step);

    // The whole document; the marker is drawn when `marker` is given.
    std::string Document(const CTurtleCanvas::CMarker* marker) const;

private:
    bool SegmentShows(CSvgPoint from, CSvgPoint to) const;
    void Extend(CSvgPoint point);

    int32_t m_width;
    int32_t m_height;
    CSvgStretches m_stretches;
    std::optional<CSvgPoint> m_last;  // the turtle's position at a pen-down step just before
};

class CSvgPixels {
public:
    CSvgPixels(int32_t width = kCanvasWidth, int32_t height = kCanvasHeight) : m_width(width), m_height(height) {}

    void AfterStep(const CTurtleStep& step);

    // The whole document, with the marker as `marker` places it.
    std::string Document(const CTurtleCanvas::CMarker& marker) const;

private:
    int32_t m_width;
    int32_t m_height;
    CSvgStretches m_dots;  // each point the corner its dot is drawn around
};

// Writes `document` by the rules of filetarget.h; returns why it failed, or
// nothing once the file is in place.
std::optional<std::string> WriteSvg(const std::string& path, const std::string& document, const std::string& keep);
