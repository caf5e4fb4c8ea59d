// exports.cpp: the functions web/core.mjs calls, with plain C types.
//
// Bytes cross as pointer and length into memory the caller allocated with
// malloc; text comes back through a buffer the module keeps (qp_result_*),
// valid until the next call. A script to run is written straight into the
// string the run takes over (qp_script_buffer): memory stops at 2 GiB, and a
// script of a gigabyte fits once but not twice.
#include <emscripten.h>

#include <cstdint>
#include <new>
#include <string>

#include "exec/check.h"
#include "exec/checkrun.h"
#include "exec/scriptfile.h"
#include "script/codepage.h"
#include "script/fatal.h"
#include "script/source.h"
#include "web/webrun.h"

namespace {

std::string g_result;
std::string g_script;  // the next run's script, as qp_script_buffer set it aside

EEncodingChoice ChoiceOf(int32_t code) {
    return code == 1 ? EEncodingChoice::Cp932 : code == 2 ? EEncodingChoice::Utf8 : EEncodingChoice::Auto;
}

std::string Bytes(const char* data, int32_t size) { return std::string(data, static_cast<size_t>(size)); }

int32_t SetResult(std::string text) {
    g_result = std::move(text);
    return static_cast<int32_t>(g_result.size());
}

ELanguage LanguageOf(int32_t code) { return code == 1 ? ELanguage::English : ELanguage::Japanese; }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* qp_result_data() { return g_result.data(); }

// The result buffer for the module's other files of exports (lsp_exports.cpp).
int32_t qp_set_result(const char* bytes, int32_t size) { return SetResult(Bytes(bytes, size)); }

// Room for the next run's `size` bytes of script, for the caller to fill;
// null when memory has none.
EMSCRIPTEN_KEEPALIVE char* qp_script_buffer(int32_t size) {
    try {
        g_script.assign(static_cast<size_t>(size), '\0');
        return g_script.data();
    } catch (const std::bad_alloc&) {
        g_script = std::string();
        return nullptr;
    }
}

// A run of the script in qp_script_buffer's room. `readable` 0: the
// script's file could not be read, which the run's first slice reports as
// the native program does. `language` 1: the report is in English and names
// the script `file`. Null when memory runs out before the run starts.
EMSCRIPTEN_KEEPALIVE CWebRun* qp_prepare(int32_t readable, int32_t encoding, const char* args, int32_t argsSize,
                                         double ticks, int32_t language, const char* file, int32_t fileSize) {
    try {
        auto* run = new CWebRun(std::move(g_script), ChoiceOf(encoding), Bytes(args, argsSize),
                                ticks < 0 ? -1 : static_cast<int64_t>(ticks));
        g_script = std::string();
        run->SetReport(LanguageOf(language), Bytes(file, fileSize));
        if (!readable) run->FailUnread(UnreadableScriptError());
        return run;
    } catch (const std::bad_alloc&) {
        g_script = std::string();
        return nullptr;
    }
}

EMSCRIPTEN_KEEPALIVE int32_t qp_slice(CWebRun* run, double budget) {
    return static_cast<int32_t>(run->Slice(static_cast<int64_t>(budget)));
}
EMSCRIPTEN_KEEPALIVE void qp_limit_statements(CWebRun* run, double statements) {
    run->LimitStatements(static_cast<int64_t>(statements));
}
EMSCRIPTEN_KEEPALIVE int32_t qp_wait_ms(CWebRun* run) { return run->WaitMs(); }
// The error's report: its length is returned, the text is in the result buffer.
EMSCRIPTEN_KEEPALIVE int32_t qp_error_report(CWebRun* run) { return SetResult(run->ErrorReport()); }
EMSCRIPTEN_KEEPALIVE int32_t qp_error_line(CWebRun* run) { return run->Error().line; }
EMSCRIPTEN_KEEPALIVE int32_t qp_take_output(CWebRun* run) { return SetResult(run->TakeOutput()); }
EMSCRIPTEN_KEEPALIVE int32_t qp_advance_clock(CWebRun* run, int32_t ms) { return run->AdvanceClock(ms); }
EMSCRIPTEN_KEEPALIVE void qp_take_steps(CWebRun* run, double count) {
    run->Clock().TakeSteps(static_cast<int64_t>(count));
}
EMSCRIPTEN_KEEPALIVE double qp_steps(CWebRun* run) { return static_cast<double>(run->Clock().Steps()); }
EMSCRIPTEN_KEEPALIVE int32_t qp_limit_reached(CWebRun* run) { return run->Clock().LimitReached(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* qp_frame(CWebRun* run) { return run->FrameRgba().data(); }
EMSCRIPTEN_KEEPALIVE int32_t qp_turtle(CWebRun* run) { return SetResult(run->TurtleSummary()); }
EMSCRIPTEN_KEEPALIVE void qp_dispose(CWebRun* run) { delete run; }

// The checker's lines for one file, as `quillpath --check` prints them;
// returns their length (text in the result buffer) and sets *failed.
// `name` is the file as the lines show it; `language` as for qp_prepare.
EMSCRIPTEN_KEEPALIVE int32_t qp_check(const char* bytes, int32_t size, int32_t readable, int32_t encoding,
                                      const char* name, int32_t nameSize, int32_t strict, int32_t language,
                                      int32_t* failed) {
    std::vector<CDiagnostic> findings;
    if (readable) {
        std::string text = Bytes(bytes, size);
        const ETextEncoding chosen = PrepareScriptBytes(text, ChoiceOf(encoding));
        findings = CheckScriptText(std::move(text), chosen, LanguageOf(language));
    } else {
        findings = {{0, ESeverity::Error, MessageIn(LanguageOf(language), kMsgSourceUnreadable)}};
    }
    const std::string shown = Bytes(name, nameSize);
    std::string out;
    for (const CDiagnostic& d : findings) {
        out += FindingLine(shown, d);
        if (d.severity == ESeverity::Error || strict) *failed = 1;
    }
    return SetResult(std::move(out));
}

EMSCRIPTEN_KEEPALIVE int32_t qp_detect_encoding(const char* bytes, int32_t size) {
    std::string text = Bytes(bytes, size);
    return PrepareScriptBytes(text, EEncodingChoice::Auto) == ETextEncoding::Utf8 ? 2 : 1;
}

EMSCRIPTEN_KEEPALIVE int32_t qp_decode_text(const char* bytes, int32_t size, int32_t encoding) {
    std::string text = Bytes(bytes, size);
    const ETextEncoding chosen = PrepareScriptBytes(text, ChoiceOf(encoding));
    return SetResult(ScriptTextToUtf8(text, chosen));
}

EMSCRIPTEN_KEEPALIVE void qp_set_joysticks(int32_t installed) { CWebJoysticks::SetInstalled(installed != 0); }

}  // extern "C"
