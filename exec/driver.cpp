// driver.cpp: the run's entry points, the one place that orders the
// interpreter's stages and the one place where a script error is caught.
#include "exec/run.h"

#include "expr/declarations.h"
#include "script/messages.h"
#include "script/source.h"

void CScriptRun::Prepare(std::string bytes) {
    StripLineComments(bytes);
    SetText(CPreparedText(std::move(bytes)));
    Functions().Build(Text());
    DeclareGlobals(*this);
}

std::optional<CScriptError> CScriptRun::RunText(std::string bytes, std::string_view mainArgs) {
    try {
        Prepare(std::move(bytes));
        RunMain(mainArgs);
    } catch (CScriptError& error) {
        return std::move(error);
    }
    return std::nullopt;
}

std::optional<CScriptError> CScriptRun::RunFile(const std::string& path, std::string_view mainArgs) {
    std::string bytes;
    if (!LoadSourceFile(path, bytes)) return CScriptError{std::string(kMsgSourceUnreadable), 0};
    return RunText(std::move(bytes), mainArgs);
}
