// navigation.cpp: going to a definition, finding the uses of a name, and
// the outline of functions and globals an editor lists.
#include "lsp/builtin_docs.h"
#include "lsp/features.h"

namespace {

bool IsFunctionUse(const COutlineName& name) { return name.use == ENameUse::Definition || name.use == ENameUse::Call; }
bool IsDeclaring(const COutlineName& name) {
    return name.use == ENameUse::Definition || name.use == ENameUse::Declaration;
}

// Whether `other` names the same function or variable as `name`: a function
// by its name anywhere, a global in every function, a local within its own.
bool SameThing(const CScriptOutline& outline, const COutlineName& name, const COutlineName& other) {
    if (outline.NameText(name) != outline.NameText(other)) return false;
    if (IsFunctionUse(name) != IsFunctionUse(other)) return false;
    if (IsFunctionUse(name) || outline.IsGlobal(outline.NameText(name))) return true;
    return name.function == other.function;
}

}  // namespace

std::optional<CRange> DefinitionAt(const CAnalysis& a, CPosition position) {
    const COutlineName* name = a.outline.NameAt(a.document.OffsetOf(position));
    if (!name) return std::nullopt;
    const std::string_view text = a.outline.NameText(*name);
    if (IsFunctionUse(*name)) {
        // A built-in is tried before a function of the same name.
        if (name->use == ENameUse::Call && BuiltinDoc(text)) return std::nullopt;
        const int32_t f = a.outline.FunctionNamed(text);
        if (f < 0) return std::nullopt;
        const COutlineFunction& function = a.outline.Functions()[static_cast<size_t>(f)];
        return a.document.RangeOf(function.nameStart, function.nameEnd);
    }
    if (const COutlineGlobal* global = a.outline.GlobalNamed(text)) return a.document.RangeOf(global->start, global->end);
    if (a.outline.IsGlobal(text) || name->function < 0) return std::nullopt;
    const COutlineName* first = a.outline.FirstLocal(text, name->function);
    if (!first) return std::nullopt;
    return a.document.RangeOf(first->start, first->end);
}

std::vector<CRange> ReferencesAt(const CAnalysis& a, CPosition position, bool withDeclaration) {
    std::vector<CRange> ranges;
    const COutlineName* name = a.outline.NameAt(a.document.OffsetOf(position));
    if (!name) return ranges;
    for (const COutlineName& other : a.outline.Names()) {
        if (!SameThing(a.outline, *name, other)) continue;
        if (!withDeclaration && IsDeclaring(other)) continue;
        ranges.push_back(a.document.RangeOf(other.start, other.end));
    }
    return ranges;
}

std::vector<CSymbol> SymbolsOf(const CAnalysis& a) {
    std::vector<CSymbol> symbols;
    for (const COutlineGlobal& global : a.outline.Globals()) {
        const CRange name = a.document.RangeOf(global.start, global.end);
        symbols.push_back({global.name, global.expression, ESymbolKind::Variable, name, name, {}});
    }
    for (const COutlineFunction& function : a.outline.Functions()) {
        if (function.name.empty()) continue;  // "@" just typed: an editor refuses a symbol without a name
        CSymbol symbol{function.name, "(", ESymbolKind::Function,
                       a.document.RangeOf(function.at, function.bodyEnd + 1),
                       a.document.RangeOf(function.nameStart, function.nameEnd), {}};
        for (const COutlineParameter& param : function.params) {
            if (symbol.detail.size() > 1) symbol.detail += ", ";
            symbol.detail += param.kind + " " + param.name;
            const CRange range = a.document.RangeOf(param.start, param.end);
            symbol.children.push_back({param.name, param.kind, ESymbolKind::Variable, range, range, {}});
        }
        symbol.detail += ")";
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}
