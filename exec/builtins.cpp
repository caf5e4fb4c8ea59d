// builtins.cpp: print, message, wait, the turtle commands and plim.
//
// The turtle commands only set the three global variables that the canvas
// reads on every tick; the script never moves the turtle itself.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "exec/builtin_table.h"
#include "exec/run.h"
#include "exec/statements.h"
#include "expr/operand.h"
#include "model/numconv.h"
#include "script/codepage.h"

namespace {

// Infinities and NaNs in the Windows C run time's spelling.
const char* NonFiniteText(double value) {
    if (std::isinf(value)) return value > 0 ? "1.#INF" : "-1.#INF";
    return std::signbit(value) ? "-1.#IND" : "1.#QNAN";
}

// True when the value lies exactly halfway between two six-digit results,
// as 123456.5 does. The seventeen digits tell at once when it cannot be so;
// only then is the exact decimal expansion (at most 767 digits) looked at.
bool IsSixDigitTie(double value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.16e", std::fabs(value));
    // d.dddddd5000000000e...: the digit after the sixth significant one is
    // 5 and nothing follows it.
    if (std::strncmp(digits + 7, "5000000000", 10) != 0) return false;
    char exact[800];
    std::snprintf(exact, sizeof exact, "%.780e", std::fabs(value));
    const char* rest = exact + 8;
    while (*rest == '0') ++rest;
    return *rest == 'e';
}
}  // namespace

std::string FormatPrintNumber(double value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    // print rounds an exact tie at the sixth digit away from zero, and
    // scripts' printed results depend on it (123456.5 prints as 123457); the C
    // library here rounds a tie to even. Moving a tie by the smallest step
    // away from zero gives the away-from-zero digit and changes no other.
    if (IsSixDigitTie(value)) value = std::nextafter(value, std::copysign(INFINITY, value));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    std::string text(buffer);
    // The exponent has at least three digits: e+06 becomes e+006.
    const size_t e = text.find('e');
    if (e != std::string::npos) {
        const size_t digits = e + 2;  // after "e+" or "e-"
        const size_t count = text.size() - digits;
        if (count < 3) text.insert(digits, 3 - count, '0');
    }
    return text;
}

void RunPrint(CScriptRun& run, const CArgs& args) {
    CScriptHost& host = run.Host();
    for (size_t i = 0; i < args.size(); ++i) host.Write(FormatPrintNumber(args.Value(run, i).value));
    host.EndLine();
}

// The argument texts as written (trimmed by the split), not evaluated. The
// line is made UTF-8 as a whole: its bytes are those a code-page terminal
// would have shown as one line.
void RunMessage(CScriptRun& run, const CArgs& args) {
    std::string line;
    for (const std::string_view arg : args) line += arg;
    CScriptHost& host = run.Host();
    host.Write(ScriptTextToUtf8(line, run.Text().Encoding(), run.Converter()));
    host.EndLine();
}

namespace {
// A value beyond the 32-bit range, infinity included, is the longest wait
// there is: whoever writes a huge number means a long wait, not none. NaN and
// negative values go on as the integer conversion gives them, which the host
// takes as no wait.
int32_t WaitMilliseconds(double value) {
    if (value >= 2147483648.0) return INT32_MAX;
    return TruncateToInt32(value);
}
}  // namespace

void RunWait(CScriptRun& run, const CArgs& args) {
    if (args.empty()) return;
    run.AskToWait(WaitMilliseconds(args.Value(run, 0).value));
}

void RunPenUp(CScriptRun& run, const CArgs&) { run.Globals().SetIntId(kIdPenDown, 0); }

void RunPenDown(CScriptRun& run, const CArgs&) { run.Globals().SetIntId(kIdPenDown, 1); }

// Sets the step per tick; it does not add to it.
void RunSetStepSize(CScriptRun& run, const CArgs& args) {
    if (!args.empty()) run.Globals().SetRealId(kIdStepSize, args.Value(run, 0).value);
}

// Sets the turn per tick; the canvas adds it to the heading on every tick.
void RunAddAngle(CScriptRun& run, const CArgs& args) {
    if (!args.empty()) run.Globals().SetRealId(kIdAngle, args.Value(run, 0).value);
}

// Halves L, R and C (truncating) and stores them as global integers.
void RunPlim(CScriptRun& run, const CArgs&) {
    for (std::string_view name : kPlimNames) run.Globals().SetInt(name, IntValueOf(run, name) / 2);
}
