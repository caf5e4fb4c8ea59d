// features.h: the answers an editor asks a language server for, worked out
// from a document and its outline, in the editor's positions but in no
// protocol's form: the server (server.cpp) turns them into messages.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lsp/document.h"
#include "lsp/outline.h"
#include "script/messages.h"

struct CHover {
    CRange range;
    std::string markdown;
};

enum class ESymbolKind : uint8_t { Function, Variable };

struct CSymbol {
    std::string name;
    std::string detail;
    ESymbolKind kind = ESymbolKind::Variable;
    CRange range;           // the whole definition or declaration
    CRange selectionRange;  // its name
    std::vector<CSymbol> children;
};

enum class ECompletionKind : uint8_t { Builtin, Function, Variable };

struct CCompletion {
    std::string label;
    ECompletionKind kind = ECompletionKind::Variable;
    std::string detail;
    std::string insertText;  // a snippet when it holds ${1:...} fields
    std::string documentation;
};

struct CFinding {
    CRange range;
    bool isError = true;
    std::string code;  // "W101", or empty
    std::string message;
};

// A document with the outline of its current text.
struct CAnalysis {
    const CDocument& document;
    const CScriptOutline& outline;
};

std::optional<CHover> HoverAt(const CAnalysis& analysis, CPosition position, ELanguage language);
// The definition of the function called, or the declaration or first store
// of the variable, at `position`.
std::optional<CRange> DefinitionAt(const CAnalysis& analysis, CPosition position);
// Every use of the function or variable at `position`.
std::vector<CRange> ReferencesAt(const CAnalysis& analysis, CPosition position, bool withDeclaration);
std::vector<CSymbol> SymbolsOf(const CAnalysis& analysis);
// What may be written at `position`: in a body the built-ins, the script's
// functions and the names in scope; at the top level the globals.
std::vector<CCompletion> CompletionsAt(const CAnalysis& analysis, CPosition position, ELanguage language);
// The checker's findings on the document, each on its line and, where the
// finding quotes a piece of the line, on that piece.
std::vector<CFinding> FindingsOf(const CDocument& document, ELanguage language);
