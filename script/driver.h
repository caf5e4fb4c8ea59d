// driver.h: the run driver, the one place that orders the interpreter's stages.
#pragma once

class CScriptEngine;

// Loads m_sourcePath, decides its encoding by m_encodingChoice, prepares the
// text, builds the function table, declares the globals and runs main with
// m_args. Returns when main returns.
void RunScriptThread(CScriptEngine& engine);

// Empties the global table, the function table and g_engine's run state, so
// that one process (a test) can run several scripts one after another.
void ResetInterpreter();
