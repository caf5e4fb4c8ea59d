// globals.h: the pass over top-level declarations and the built-in names.
#pragma once

#include <string_view>

class CScriptEngine;

void DeclareGlobals(std::string_view text, CScriptEngine& engine);
