// declarations.h: the pass over top-level declarations and the built-in names.
#pragma once

class CEvaluator;

// Creates one global for each top-level `name = expression;` of the run's
// text, in source order, then installs the eight built-in names. Script
// errors are thrown as CScriptError.
void DeclareGlobals(CEvaluator& run);
