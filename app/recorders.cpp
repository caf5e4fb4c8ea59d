// recorders.cpp: starting, feeding and ending the GIF and SVG pictures.
#include "app/recorders.h"

#include <cstdio>

namespace {

// One line on standard error per failed picture.
void ReportFailure(const char* kind, const std::string& path, const std::string& why) {
    std::fprintf(stderr, "%s\n", PictureFailureText(kind, path, why).c_str());
}

}  // namespace

bool CPictureRecorders::Start(const CCommandLine& options) {
    // The script's own path is the file no picture may replace; the paths are kept for Finish and
    // its reports.
    m_keep = options.m_sourcePath;
    m_gifPath = options.m_gifPath;
    m_svgPath = options.m_svgPath;
    m_svgPixelsPath = options.m_svgPixelsPath;
    m_svgMarker = options.m_svgMarker;
    if (!m_gifPath.empty()) {
        m_gif.emplace(options.m_gifEvery);
        // Only the GIF touches its file at the start. On failure it is dropped, so Any no longer
        // counts it, and the SVG recorders are never made.
        if (std::optional<std::string> why = m_gif->Open(m_gifPath, m_keep, kCanvasWidth, kCanvasHeight)) {
            ReportFailure("GIF", m_gifPath, *why);
            m_gif.reset();
            return false;
        }
    }
    // The SVG recorders only gather in memory; their files are written by Finish.
    if (!m_svgPath.empty()) m_svgLines.emplace(kCanvasWidth, kCanvasHeight);
    if (!m_svgPixelsPath.empty()) m_svgPixels.emplace(kCanvasWidth, kCanvasHeight);
    return true;
}

void CPictureRecorders::AfterSteps(int64_t before, int64_t after, const CTurtleStep* taken,
                                   CTurtleCanvas& canvas) {
    // After Finish or Abandon, steps are no longer recorded.
    if (m_stopped) return;
    // With no step taken, the SVGs get nothing, while the GIF still sees the step counts.
    if (taken && m_svgLines) m_svgLines->AfterStep(*taken);
    if (taken && m_svgPixels) m_svgPixels->AfterStep(*taken);
    if (m_gif) m_gif->AfterSteps(before, after, taken, canvas);
}

bool CPictureRecorders::Finish(const CPixelBuffer& frame, const CTurtleCanvas::CMarker& marker,
                               int64_t steps) {
    // A second Finish, or one after Abandon, writes nothing and reports success.
    if (m_stopped) return true;
    m_stopped = true;
    // Every picture is still tried after one fails; the result is false if any failed.
    bool written = true;
    if (m_gif) {
        if (std::optional<std::string> why = m_gif->Finish(frame, steps)) {
            ReportFailure("GIF", m_gifPath, *why);
            written = false;
        }
    }
    const auto writeSvg = [&](const std::string& path, const std::string& document) {
        if (std::optional<std::string> why = WriteSvg(path, document, m_keep)) {
            ReportFailure("SVG", path, *why);
            written = false;
        }
    };
    // The line SVG shows the marker only when asked for; the pixel SVG always gets it.
    if (m_svgLines) writeSvg(m_svgPath, m_svgLines->Document(m_svgMarker ? &marker : nullptr));
    if (m_svgPixels) writeSvg(m_svgPixelsPath, m_svgPixels->Document(marker));
    return written;
}

void CPictureRecorders::Abandon() {
    m_stopped = true;
    m_gif.reset();  // a recorder destroyed unfinished leaves nothing
    m_svgLines.reset();
    m_svgPixels.reset();
}
