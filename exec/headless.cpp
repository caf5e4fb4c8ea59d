// headless.cpp: the headless run over the virtual clock.
#include "exec/headless.h"

#include "exec/scriptfile.h"

CHeadlessRun::CHeadlessRun(const CCommandLine& options, COutputSink& output, CJoystickSource& joysticks)
    : m_options(options),
      m_clock(m_run.Turtle(), options.HasTicks() ? options.m_ticks : -1, kCanvasWidth, kCanvasHeight,
              options.WantsPicture() ? ECanvasPixels::Kept : ECanvasPixels::None),
      m_host(output, m_clock, joysticks) {
    m_run.SetHost(m_host);
}

CHeadlessOutcome CHeadlessRun::Run() {
    std::optional<CScriptFile> file = ReadScriptFile(m_options.m_sourcePath, m_options.m_encoding);
    if (!file) return CHeadlessOutcome{UnreadableScriptError(), false};
    // The script runs on this thread: its calls live on the run's own frame
    // stack, not on this thread's.
    try {
        if (std::optional<CScriptError> error = m_run.RunText(std::move(file->bytes), m_options.m_args, file->encoding))
            return CHeadlessOutcome{std::move(error), true};
    } catch (const CHeadlessRunOver&) {
        // The last allowed step came while the script waited: the run is
        // over, and the script simply stops where it stands.
        return CHeadlessOutcome{};
    }
    m_clock.TakeRemainingSteps();
    return CHeadlessOutcome{};
}
