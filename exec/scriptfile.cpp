// scriptfile.cpp: the script's file read, and the report when it cannot be.
#include "exec/scriptfile.h"

#include "script/codepage.h"
#include "script/messages.h"
#include "script/source.h"

std::optional<CScriptFile> ReadScriptFile(const std::string& path, EEncodingChoice choice) {
    CScriptFile file;
    if (!LoadScript(path, choice, file.bytes, file.encoding)) return std::nullopt;
    return file;
}

CScriptError UnreadableScriptError() { return CScriptError{Cp932ToUtf8(kMsgSourceUnreadable), 0}; }
