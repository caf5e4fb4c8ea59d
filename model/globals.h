// globals.h: the pass over top-level declarations and the built-in names.
#pragma once

#include "model/text.h"

class CScriptEngine;

// Creates one global for each top-level `name = expression;`, in source
// order, then installs the eight built-in names. Script errors are fatal.
void DeclareGlobals(const CPreparedText& text, CScriptEngine& engine);
