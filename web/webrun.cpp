// webrun.cpp: the JavaScript host's run, its virtual clock and its frame.
#include "web/webrun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "exec/report.h"
#include "script/source.h"

namespace {

#ifdef __EMSCRIPTEN__
// The JavaScript side of the joystick source (web/core.mjs installs it).
EM_JS(uint32_t, QpJoyNumDevs, (), { return Module.qpJoysticks.numDevs() >>> 0; });
// The JavaScript source's getPos answers with an object: its buttons are written into the caller's
// word through HEAPU32, whose index is the byte address shifted right by 2, and its code is
// returned.
EM_JS(uint32_t, QpJoyGetPos, (uint32_t id, uint32_t* buttons), {
    const pos = Module.qpJoysticks.getPos(id >>> 0);
    HEAPU32[buttons >> 2] = pos.buttons >>> 0;
    return pos.code >>> 0;
});
#else
// Built natively (the differential test's twin of the module), nobody
// installs a source.
uint32_t QpJoyNumDevs() { return 0; }
// With no source, every query answers as if no driver were present.
uint32_t QpJoyGetPos(uint32_t, uint32_t*) { return MMSYSERR_NODRIVER; }
#endif

}  // namespace

// Until qp_set_joysticks installs the source, JavaScript is never asked and no devices are
// reported.
uint32_t CWebJoysticks::JoyGetNumDevs() { return s_installed ? QpJoyNumDevs() : 0; }

uint32_t CWebJoysticks::JoyGetPos(uint32_t id, CJoyInfo& info) {
    if (!s_installed) return MMSYSERR_NODRIVER;
    uint32_t buttons = 0;
    const uint32_t code = QpJoyGetPos(id, &buttons);
    // Reset first so that only the buttons carry a value; positions stay zero.
    info = CJoyInfo{};
    info.buttons = buttons;
    return code;
}

bool CWebRun::AdvanceClock(int32_t milliseconds) {
    // Advance turns the milliseconds into the steps that fell due, and taking them moves the
    // turtle and draws.
    m_clock.TakeSteps(m_clock.Advance(milliseconds));
    return m_clock.LimitReached();
}

// The buffer is reused, so the returned reference holds until the next call.
const std::vector<uint8_t>& CWebRun::FrameRgba() {
    const CPixelBuffer& frame = m_clock.Frame();
    const size_t count = static_cast<size_t>(frame.Width()) * static_cast<size_t>(frame.Height());
    m_rgba.resize(count * 4);
    const uint32_t* pixel = frame.Data();
    for (size_t i = 0; i < count; ++i) {
        // Pixels hold 0xRRGGBB and the top byte is dropped: 0x00FF8000 becomes bytes FF 80 00 FF,
        // always opaque.
        m_rgba[i * 4] = static_cast<uint8_t>(pixel[i] >> 16);
        m_rgba[i * 4 + 1] = static_cast<uint8_t>(pixel[i] >> 8);
        m_rgba[i * 4 + 2] = static_cast<uint8_t>(pixel[i]);
        m_rgba[i * 4 + 3] = 0xFF;
    }
    return m_rgba;
}

// The initializers rely on declaration order: m_run, m_output and m_joysticks are declared before
// the members that take references to them.
CWebRun::CWebRun(std::string bytes, EEncodingChoice choice, std::string args, int64_t ticks)
    : m_clock(m_run.Turtle(), ticks),
      m_penSteps(m_run.Turtle()),
      m_host(m_output, m_clock, m_joysticks),
      m_bytes(std::move(bytes)),
      m_args(std::move(args)) {
    // The chosen encoding is kept until the first slice hands the bytes to Prepare.
    m_encoding = PrepareScriptBytes(m_bytes, choice);
    m_run.SetHost(m_host);
    m_clock.SetStepObserver(&m_penSteps);
}

std::string CWebRun::TurtleSummary() const {
    const CTurtleCanvas::CMarker marker = m_clock.Canvas().Marker();
    // The heading in radians, shown in whole degrees within one turn.
    double degrees = std::fmod(m_clock.Canvas().Pose().heading * 180.0 / std::numbers::pi, 360.0);
    // For example, a heading of -π/2 gives -90, shown as 270; a NaN or infinite heading is shown
    // as 0.
    if (degrees < 0) degrees += 360.0;
    if (!std::isfinite(degrees)) degrees = 0.0;
    const bool pen = m_run.Turtle().Read().penDown != 0.0;
    char text[200];
    std::snprintf(text, sizeof text,
                  "{\"shown\":%s,\"x\":%d,\"y\":%d,\"heading\":%.0f,\"pen\":%s,\"steps\":%lld,\"penSteps\":%lld}",
                  marker.shown ? "true" : "false", marker.x, marker.y, degrees, pen ? "true" : "false",
                  static_cast<long long>(m_clock.Steps()), static_cast<long long>(m_penSteps.PenSteps()));
    return text;
}

void CWebRun::SetReport(ELanguage language, std::string file) {
    m_report.m_language = language;
    m_report.m_sourcePath = std::move(file);
}

std::string CWebRun::ErrorReport() const { return ScriptErrorText(m_error, m_report); }

ESliceEnd CWebRun::Fail(CScriptError error) {
    m_over = true;
    m_error = std::move(error);
    return ESliceEnd::Error;
}

ESliceEnd CWebRun::Slice(int64_t budget) {
    // Once the run has ended, further slices report Returned, so an Error end is seen only once.
    if (m_over) return ESliceEnd::Returned;
    // An unread script fails here, before anything is prepared.
    if (m_unread) return Fail(std::move(*m_unread));
    try {
        if (!m_started) {
            m_started = true;
            // Prepare runs inside the try, so its errors end the slice as Error; m_started keeps
            // m_bytes from being moved twice.
            m_run.Prepare(std::move(m_bytes), m_encoding);
            m_run.StartMain(m_args);
        }
        // A budget of zero or less still runs one statement, so each slice makes progress.
        const CScriptRun::CPause pause = m_run.RunUntilPause(std::max<int64_t>(budget, 1));
        switch (pause.reason) {
            case CScriptRun::EPause::Waited:
                m_waitMs = pause.waitMilliseconds;
                return ESliceEnd::Wait;
            case CScriptRun::EPause::SliceSpent:
                return ESliceEnd::Budget;
            case CScriptRun::EPause::MainReturned:
                break;
        }
    } catch (const CStatementBudgetSpent&) {
        // The differential test's bound: the run ends where it stands.
    } catch (CScriptError& error) {
        return Fail(std::move(error));
    } catch (...) {
        // Any other exception also ends the run, as a stopped-script error.
        return Fail(ScriptStoppedError(std::current_exception()));
    }
    m_over = true;
    return ESliceEnd::Returned;
}
