// svg.h: the drawing as an SVG 1.1 picture, which stays sharp at any zoom.
//
// The picture has the canvas's size, in the canvas's pixel coordinates (x to
// the right, y downwards, a pixel's corners at whole numbers). Every stretch
// the turtle walks with its pen down is one path of its dots, each dot the
// 2 x 2 pixel square the trail draws; on top stand the turtle marker and its
// heading line where the last frame shows them. The dots are gathered as the
// run goes, so the memory is proportional to the dots the picture holds: a
// dot on the spot of the one before adds nothing, and neither does one
// outside the canvas.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/filetarget.h"
#include "model/canvas.h"

class CSvgTrail {
public:
    CSvgTrail(int32_t width = kCanvasWidth, int32_t height = kCanvasHeight)
        : m_width(width), m_height(height) {}

    // After each step the canvas takes (Advance's result).
    void AfterStep(const CTurtleStep& step);

    // The whole document, with the marker as `marker` places it.
    std::string Document(const CTurtleCanvas::CMarker& marker) const;

private:
    struct CDot {
        int32_t x = 0, y = 0;  // the pixel corner the dot is drawn around
        bool operator==(const CDot&) const = default;
    };

    int32_t m_width;
    int32_t m_height;
    std::vector<CDot> m_dots;
    std::vector<size_t> m_stretchStarts;  // index of each stretch's first dot
    bool m_stretchOpen = false;           // the pen is down and the stretch has a dot
};

// Writes the SVG by the rules of filetarget.h; returns why it failed, or
// nothing once the file is in place.
std::optional<std::string> WriteSvg(const std::string& path, const CSvgTrail& trail,
                                    const CTurtleCanvas::CMarker& marker, const std::string& keep);
