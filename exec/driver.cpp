// driver.cpp: the run's entry points, the one place that orders the
// interpreter's stages and the one place where a script error is caught.
#include "exec/run.h"

#include "expr/declarations.h"
#include "script/messages.h"
#include "script/source.h"

void CScriptRun::Prepare(std::string bytes, ETextEncoding encoding) {
    SetScript(std::move(bytes), encoding);
    Functions().Build(Text());
    DeclareGlobals(*this);
}

// The whole run in slices: each ends at a wait, which the host carries out
// (its exceptions pass through), at main's end, or after `slice` statements,
// when the host may end a run it has given up on. The default stretch is
// long enough that its end costs nothing measurable.
void CScriptRun::RunMain(std::string_view mainArgs, int64_t slice) {
    StartMain(mainArgs);
    for (;;) {
        const CPause pause = RunUntilPause(slice);
        switch (pause.reason) {
            case EPause::MainReturned: return;
            case EPause::Waited: Host().Wait(pause.waitMilliseconds); break;
            case EPause::SliceSpent: Host().BetweenSlices(); break;
        }
    }
}

std::optional<CScriptError> CScriptRun::RunText(std::string bytes, std::string_view mainArgs,
                                                ETextEncoding encoding, int64_t slice) {
    try {
        Prepare(std::move(bytes), encoding);
        RunMain(mainArgs, slice);
    } catch (CScriptError& error) {
        return std::move(error);
    }
    return std::nullopt;
}

std::optional<CScriptError> CScriptRun::RunFile(const std::string& path, std::string_view mainArgs,
                                                EEncodingChoice choice) {
    std::string bytes;
    ETextEncoding encoding = ETextEncoding::Cp932;
    if (!LoadScript(path, choice, bytes, encoding))
        return CScriptError{Cp932ToUtf8(kMsgSourceUnreadable), 0, &kMsgSourceUnreadable};
    return RunText(std::move(bytes), mainArgs, encoding);
}
