// hover.cpp: what hovering a name shows: a built-in's form and effect, a
// function's parameters and the comment above it, a variable's scope and
// where it is first stored.
#include <string>

#include "lsp/builtin_docs.h"
#include "lsp/features.h"

namespace {

// Wraps code in a fenced Markdown block tagged quillpath.
std::string CodeBlock(std::string_view code) { return "```quillpath\n" + std::string(code) + "\n```"; }

// LineOf is 0-based, and the editor's hover text shows a 1-based line.
std::string LineNumber(const CAnalysis& a, int32_t offset) { return std::to_string(a.document.LineOf(offset) + 1); }

// The form goes in a code block, then the text in the chosen language. The stores line is added
// only for rows that store: penUp ends with "Stores into: sys_pendown_flg", while print has none.
std::string BuiltinHover(const CBuiltinDoc& doc, ELanguage language) {
    std::string text = CodeBlock(doc.form) + "\n\n" + std::string(DocText(doc, language));
    if (!doc.stores.empty())
        text += (language == ELanguage::Japanese ? "\n\n代入する名前: " : "\n\nStores into: ") + std::string(doc.stores);
    return text;
}

// Each parameter is written as its kind and its name, with ", " between parameters, after "@" and
// the function's name.
std::string Signature(const COutlineFunction& function) {
    std::string signature = "@" + function.name + "(";
    for (size_t i = 0; i < function.params.size(); ++i) {
        if (i > 0) signature += ", ";
        signature += function.params[i].kind + " " + function.params[i].name;
    }
    return signature + ")";
}

std::string FunctionHover(const COutlineFunction& function) {
    std::string text = CodeBlock(Signature(function));
    if (!function.comment.empty()) text += "\n\n" + function.comment;
    return text;
}

// The declaration is rebuilt from the outline's name and expression with a closing ";". The
// declaration line is taken from the global's start offset.
std::string GlobalHover(const CAnalysis& a, const COutlineGlobal& global, ELanguage language) {
    const std::string line = LineNumber(a, global.start);
    return CodeBlock(global.name + " = " + global.expression + ";") + "\n\n" +
           (language == ELanguage::Japanese ? "グローバル変数（" + line + " 行目で宣言）"
                                            : "global variable, declared on line " + line);
}

// A caller must pass a function index of 0 or more. There are three cases: no parameter or store
// of the name in this function, a parameter, or a local with a first store. The line shown comes
// from that first use.
std::string LocalHover(const CAnalysis& a, std::string_view name, int32_t function, ELanguage language) {
    const COutlineFunction& f = a.outline.Functions()[static_cast<size_t>(function)];
    const COutlineName* first = a.outline.FirstLocal(name, function);
    const bool ja = language == ELanguage::Japanese;
    std::string text = CodeBlock(name) + "\n\n";
    if (!first) return text + (ja ? f.name + " のローカル変数。どこでも代入されないので 0 と読まれる"
                                   : "local variable of " + f.name + ", never stored: it reads as 0");
    const std::string line = LineNumber(a, first->start);
    if (first->use == ENameUse::Parameter)
        return text + (ja ? f.name + " の引数（" + line + " 行目）" : "parameter of " + f.name + ", line " + line);
    return text + (ja ? f.name + " のローカル変数（最初の代入は " + line + " 行目）"
                      : "local variable of " + f.name + ", first stored on line " + line);
}

// Checks run in a fixed order: a call to a built-in, then a script function, then a script global,
// then a built-in global, then a local. So a script function named like a built-in hovers as the
// built-in at its calls.
std::string NameHover(const CAnalysis& a, const COutlineName& name, ELanguage language) {
    const std::string_view text = a.outline.NameText(name);
    const bool isFunctionName = name.use == ENameUse::Definition || name.use == ENameUse::Call;
    if (name.use == ENameUse::Call)
        if (const CBuiltinDoc* doc = BuiltinDoc(text)) return BuiltinHover(*doc, language);
    if (isFunctionName) {
        // A definition knows its own index. A call is looked up by name and gives -1 for an
        // unknown function, which yields an empty hover.
        const int32_t f = name.use == ENameUse::Definition ? name.function : a.outline.FunctionNamed(text);
        return f < 0 ? std::string() : FunctionHover(a.outline.Functions()[static_cast<size_t>(f)]);
    }
    if (const COutlineGlobal* global = a.outline.GlobalNamed(text)) return GlobalHover(a, *global, language);
    if (const CBuiltinGlobalDoc* doc = BuiltinGlobalDoc(text))
        return CodeBlock(text) + "\n\n" + std::string(DocText(*doc, language));
    // A name outside every function that is neither a global nor a built-in global gets no hover.
    if (name.function < 0) return {};
    return LocalHover(a, text, name.function, language);
}

}  // namespace

std::optional<CHover> HoverAt(const CAnalysis& analysis, CPosition position, ELanguage language) {
    const COutlineName* name = analysis.outline.NameAt(analysis.document.OffsetOf(position));
    if (!name) return std::nullopt;
    std::string markdown = NameHover(analysis, *name, language);
    // An empty text from NameHover means there is nothing to show, so no hover is sent.
    if (markdown.empty()) return std::nullopt;
    // The range covers the name's bytes, converted back to the editor's UTF-16 positions.
    return CHover{analysis.document.RangeOf(name->start, name->end), std::move(markdown)};
}
