// declarations.h: the pass over top-level declarations and the built-in names.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "script/text.h"

class CEvaluator;
class CVarTable;

// One top-level "name = expression;" as written.
struct CDeclaration {
    int32_t start = 0;            // its first byte
    int32_t equals = 0;           // its "="
    int32_t semicolon = 0;        // its ";"
    std::string_view name;        // trimmed
    std::string_view expression;  // as written, not trimmed
};

// Creates one global for each top-level `name = expression;` of the run's
// text, in source order, then installs the eight built-in names. Script
// errors are thrown as CScriptError.
void DeclareGlobals(CEvaluator& run);

// The stages of DeclareGlobals, for a reader that wants to see each
// declaration or go on past one that fails:
// Walks the top level front to back and hands each declaration to `visit`;
// a top level that is not made of declarations and definitions is thrown as
// CScriptError where the walk meets it.
void ForEachDeclaration(const CPreparedText& text, const std::function<void(const CDeclaration&)>& visit);
// Evaluates the declaration and stores its global; an error in the
// expression is reported on the declaration's line. Needs a frame.
void Declare(CEvaluator& run, const CDeclaration& declaration);
void InstallBuiltinNames(CVarTable& globals);
