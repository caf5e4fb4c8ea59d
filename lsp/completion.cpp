// completion.cpp: the names that may be written where the editor's cursor
// stands: built-ins with their argument forms, the script's functions with
// their parameters, and the variables in scope.
#include <set>

#include "lsp/builtin_docs.h"
#include "lsp/features.h"

namespace {

// A function's call as a snippet, a field for each parameter.
std::string CallSnippet(const COutlineFunction& function) {
    // The fields are numbered from 1 in parameter order. For a function f with parameters x and y
    // this gives "f(${1:x}, ${2:y})", and a function with no parameters gives "f()".
    std::string snippet = function.name + "(";
    for (size_t i = 0; i < function.params.size(); ++i) {
        if (i > 0) snippet += ", ";
        snippet += "${" + std::to_string(i + 1) + ":" + function.params[i].name + "}";
    }
    return snippet + ")";
}

// Collects completions and keeps only the first with each label. The order of the Add calls
// therefore decides which wins: built-ins come before script functions and locals, and a script's
// global comes before a built-in global of the same name.
class CCompletionList {
public:
    void Add(CCompletion completion) {
        // insert(...).second is true only when the label is new, so a duplicate is dropped without
        // replacing the earlier item.
        if (m_seen.insert(completion.label).second) m_items.push_back(std::move(completion));
    }
    // Moves the items out, so call it once, at the end.
    std::vector<CCompletion> Take() { return std::move(m_items); }

private:
    std::set<std::string> m_seen;
    std::vector<CCompletion> m_items;
};

void AddGlobals(const CScriptOutline& outline, ELanguage language, CCompletionList& list) {
    for (const COutlineGlobal& global : outline.Globals())
        list.Add({global.name, ECompletionKind::Variable, global.name + " = " + global.expression, global.name, {}});
    for (const CBuiltinGlobalDoc& doc : BuiltinGlobalDocs())
        list.Add({std::string(doc.name), ECompletionKind::Variable, {}, std::string(doc.name),
                  std::string(DocText(doc, language))});
}

void AddBodyNames(const CScriptOutline& outline, int32_t function, ELanguage language, CCompletionList& list) {
    for (const CBuiltinDoc& doc : BuiltinDocs())
        list.Add({std::string(doc.name), ECompletionKind::Builtin, std::string(doc.form), std::string(doc.snippet),
                  std::string(DocText(doc, language))});
    // Outline functions with an empty name are skipped, since they would give a label of "" and a
    // snippet of "()".
    for (const COutlineFunction& f : outline.Functions())
        if (!f.name.empty()) list.Add({f.name, ECompletionKind::Function, {}, CallSnippet(f), f.comment});
    for (const COutlineName& name : outline.Names()) {
        if (name.function != function) continue;
        // Only names this function takes as a parameter or stores into count as its locals; a name
        // it only reads is not offered.
        if (name.use != ENameUse::Parameter && name.use != ENameUse::Store) continue;
        const std::string text(outline.NameText(name));
        // A stored name that is a global is left to AddGlobals, which gives it the declaration as
        // its detail rather than "local".
        if (!outline.IsGlobal(text)) list.Add({text, ECompletionKind::Variable, "local", text, {}});
    }
}

}  // namespace

std::vector<CCompletion> CompletionsAt(const CAnalysis& a, CPosition position, ELanguage language) {
    const int32_t offset = a.document.OffsetOf(position);
    const int32_t function = a.outline.FunctionAt(offset);
    CCompletionList list;
    // FunctionAt gives -1 outside every function. Before bodyStart, on a function's header, only
    // the globals are offered.
    const bool inBody = function >= 0 && offset >= a.outline.Functions()[static_cast<size_t>(function)].bodyStart;
    if (inBody) AddBodyNames(a.outline, function, language, list);
    AddGlobals(a.outline, language, list);
    return list.Take();
}
