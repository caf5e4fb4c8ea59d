// recorders.h: the pictures a run records as it goes (--gif, --svg,
// --svg-pixels), behind the clock's step observer.
//
// Both start before the run and end with it: at its end, at a script error
// (the state as it stood then) or when the window closes. A script that
// could not be read writes neither.
#pragma once

#include <optional>
#include <string>

#include "app/gif.h"
#include "app/svg.h"
#include "exec/cmdline.h"
#include "exec/stepobserver.h"

class CPictureRecorders final : public CStepObserver {
public:
    // Starts the pictures the command line asks for; false after a one-line
    // report on standard error when the GIF file cannot be started.
    bool Start(const CCommandLine& options);
    bool Any() const { return m_gif.has_value() || m_svgLines.has_value() || m_svgPixels.has_value(); }

    void AfterSteps(int64_t before, int64_t after, const CTurtleStep* taken,
                    CTurtleCanvas& canvas) override;
    // The GIF shows the turtle's heading on each frame; the SVG takes every dot.
    bool FollowsEachStep() const override { return !m_stopped && Any(); }

    // Writes the pictures as the run stands after `steps` steps, `frame`
    // showing the turtle where `marker` places it, and stops recording;
    // false after a one-line report for each that failed.
    bool Finish(const CPixelBuffer& frame, const CTurtleCanvas::CMarker& marker, int64_t steps);

    // Stops recording and writes nothing; the targets stay as they were.
    void Abandon();

private:
    std::string m_gifPath;
    std::string m_svgPath;
    std::string m_svgPixelsPath;
    std::string m_keep;
    bool m_svgMarker = false;
    std::optional<CGifRecorder> m_gif;
    std::optional<CSvgLines> m_svgLines;
    std::optional<CSvgPixels> m_svgPixels;
    bool m_stopped = false;
};
