// driver.cpp: the run driver, body of the script thread.
#include "script/driver.h"

#include "model/functable.h"
#include "model/globals.h"
#include "model/varstore.h"
#include "script/codepage.h"
#include "script/encoding.h"
#include "script/fatal.h"
#include "script/messages.h"
#include "script/source.h"

void RunScriptThread(CScriptEngine& engine) {
    std::string bytes;
    // Fixed messages are CP932, so the report is made UTF-8 before it is handed on.
    if (!LoadSourceFile(engine.m_sourcePath, bytes)) ReportFatalText(Cp932ToUtf8(kMsgSourceUnreadable));
    const ETextEncoding encoding = ChooseEncoding(bytes, engine.m_encodingChoice);
    // The mark is checked by ChooseEncoding first, so Auto can see it. It is stripped only for
    // UTF-8; a forced code-page run keeps its bytes.
    if (encoding == ETextEncoding::Utf8) RemoveByteOrderMark(bytes);
    // Comments are stripped with the chosen encoding so that the code-page rule for two-byte
    // characters applies.
    StripLineComments(bytes, encoding);
    const CPreparedText text(std::move(bytes), encoding);

    // The function table and the globals are built from the prepared text before main runs.
    BuildFunctionTable(text);
    DeclareGlobals(text, engine);
    const std::string args = engine.m_args;
    // Call position 0: a script without main reports line 1.
    engine.RunFunction(text, "main", args, 0);
}

void ResetInterpreter() {
    g_globals.Clear();
    ClearFunctionTable();
    g_engine.m_locals.Clear();
    // Replaced with an empty prepared text, so no view into the previous script's text remains.
    g_engine.m_text = CPreparedText();
    g_engine.m_pos = 0;
    g_engine.m_end = 0;
}
