// recorders.cpp: starting, feeding and ending the GIF and SVG pictures.
#include "app/recorders.h"

#include <cstdio>

namespace {

void ReportFailure(const char* kind, const std::string& path, const std::string& why) {
    std::fprintf(stderr, "%s\n", PictureFailureText(kind, path, why).c_str());
}

}  // namespace

bool CPictureRecorders::Start(const CCommandLine& options) {
    m_keep = options.m_sourcePath;
    m_gifPath = options.m_gifPath;
    m_svgPath = options.m_svgPath;
    if (!m_gifPath.empty()) {
        m_gif.emplace(options.m_gifEvery);
        if (std::optional<std::string> why = m_gif->Open(m_gifPath, m_keep, kCanvasWidth, kCanvasHeight)) {
            ReportFailure("GIF", m_gifPath, *why);
            m_gif.reset();
            return false;
        }
    }
    if (!m_svgPath.empty()) m_svg.emplace(kCanvasWidth, kCanvasHeight);
    return true;
}

void CPictureRecorders::AfterSteps(int64_t before, int64_t after, const CTurtleStep* taken,
                                   CTurtleCanvas& canvas) {
    if (m_stopped) return;
    if (m_svg && taken) m_svg->AfterStep(*taken);
    if (m_gif) m_gif->AfterSteps(before, after, taken, canvas);
}

bool CPictureRecorders::Finish(const CPixelBuffer& frame, const CTurtleCanvas::CMarker& marker,
                               int64_t steps) {
    if (m_stopped) return true;
    m_stopped = true;
    bool written = true;
    if (m_gif) {
        if (std::optional<std::string> why = m_gif->Finish(frame, steps)) {
            ReportFailure("GIF", m_gifPath, *why);
            written = false;
        }
    }
    if (m_svg) {
        if (std::optional<std::string> why = WriteSvg(m_svgPath, *m_svg, marker, m_keep)) {
            ReportFailure("SVG", m_svgPath, *why);
            written = false;
        }
    }
    return written;
}

void CPictureRecorders::Abandon() {
    m_stopped = true;
    m_gif.reset();  // a recorder destroyed unfinished leaves nothing
    m_svg.reset();
}
