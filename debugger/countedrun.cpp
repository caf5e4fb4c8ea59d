// countedrun.cpp: the headless run of --trace and --statements.
#include "debugger/countedrun.h"

#include "exec/scriptfile.h"

// `tickLimit` is -1 when --ticks is absent, which turns the step limit off. Pixels are kept only
// when a picture is wanted, so a plain trace or count does not store the canvas.
CCountedHeadlessRun::CCountedHeadlessRun(const CCommandLine& options, COutputSink& output,
                                         CJoystickSource& joysticks, std::ostream* trace)
    : m_options(options),
      m_debug(output, joysticks, options.HasTicks() ? options.m_ticks : -1,
              options.WantsPicture() ? ECanvasPixels::Kept : ECanvasPixels::None) {
    // With a listener set, the debug run moves one statement at a time. The lambda holds only the
    // stream pointer, so that stream must outlive the run.
    if (trace) {
        m_debug.SetStatementListener([trace](int64_t number, const CStatementPlace& place, int64_t ms) {
            WriteTraceLine(*trace, number, place.line, ms);
        });
    }
}

CHeadlessOutcome CCountedHeadlessRun::Run() {
    std::optional<CScriptFile> file = ReadScriptFile(m_options.m_sourcePath, m_options.m_encoding);
    if (!file) return CHeadlessOutcome{UnreadableScriptError(), false};
    // When Start fails, the run has already ended with its error, which the check below returns.
    if (m_debug.Start(std::move(file->bytes), m_options.m_args, file->encoding)) {
        if (m_options.HasStatements()) m_debug.RunTo(m_options.m_statements);
        else m_debug.Continue();
    }
    if (m_debug.Error()) return CHeadlessOutcome{m_debug.Error(), true};
    // Only when main returned; a stop from the tick limit or from --statements leaves the clock
    // where it stopped.
    if (m_debug.MainReturned()) m_debug.Clock().TakeRemainingSteps();
    return CHeadlessOutcome{};
}

void WriteTraceLine(std::ostream& out, int64_t number, int32_t line, int64_t ms) {
    out << number << '\t' << line << '\t' << ms << '\n';
}
