// outline.h: what an editor needs to know about a script's names.
//
// The checker answers whether a script runs; an editor also asks where each
// function is defined, which names are global, and where a name is used. The
// outline reads the script once for all of that. It is forgiving where a run
// is not: a script being typed is mostly unfinished, and a function without
// its closing brace still has a name, parameters and calls worth showing.
// Comments and quoted text hold no names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ENameUse : uint8_t {
    Definition,   // the name after "@"
    Parameter,    // a name in a definition's parameter list
    Declaration,  // a global's name at the top level
    Call,         // a name followed by "(" in a body: a built-in or a function
    Store,        // a name followed by a lone "=" in a body
    Read,         // any other name in a body or a declaration's expression
};

struct COutlineName {
    int32_t start = 0;  // byte offsets into the text
    int32_t end = 0;
    int32_t function = -1;  // the index of the function it stands in; -1 at the top level
    ENameUse use = ENameUse::Read;
};

struct COutlineParameter {
    std::string kind;  // "arg", "var", or what the script wrote instead
    std::string name;
    int32_t start = 0;
    int32_t end = 0;
};

struct COutlineFunction {
    std::string name;
    int32_t at = 0;          // its "@"
    int32_t nameStart = 0;
    int32_t nameEnd = 0;
    int32_t bodyStart = 0;   // just after its "{"; its end when there is none
    int32_t bodyEnd = 0;     // its "}", or the text's end when none closes it
    std::vector<COutlineParameter> params;
    std::string comment;     // the "//" lines right above it, without the slashes
};

struct COutlineGlobal {
    std::string name;
    int32_t start = 0;
    int32_t end = 0;
    std::string expression;  // trimmed
};

class CScriptOutline {
public:
    explicit CScriptOutline(std::string_view text);

    const std::vector<COutlineFunction>& Functions() const { return m_functions; }
    const std::vector<COutlineGlobal>& Globals() const { return m_globals; }
    const std::vector<COutlineName>& Names() const { return m_names; }

    std::string_view NameText(const COutlineName& name) const {
        return m_text.substr(static_cast<size_t>(name.start), static_cast<size_t>(name.end - name.start));
    }
    // The name whose bytes hold `offset` or end right at it, if any.
    const COutlineName* NameAt(int32_t offset) const;
    // The function whose definition (parameters or body) holds `offset`; -1
    // at the top level. A function called by `name` is the last defined
    // with it, as a later definition replaces an earlier one.
    int32_t FunctionAt(int32_t offset) const;
    int32_t FunctionNamed(std::string_view name) const;
    // The global declared as `name`, or null; built-in names are not here.
    const COutlineGlobal* GlobalNamed(std::string_view name) const;
    // Whether `name` is global in every function: declared, or built in.
    bool IsGlobal(std::string_view name) const;
    // The first store into or parameter named `name` within function `function`.
    const COutlineName* FirstLocal(std::string_view name, int32_t function) const;

private:
    void MaskCommentsAndQuotes();
    void ReadTopLevel();
    int32_t ReadFunction(int32_t at);
    int32_t ReadDeclaration(int32_t at);
    void ReadParameters(COutlineFunction& function, int32_t open, int32_t close);
    std::string CommentAbove(int32_t at) const;
    void ReadNames();
    ENameUse UseOf(int32_t start, int32_t end, int32_t function) const;

    std::string_view m_text;
    std::string m_masked;  // the text with comments and quoted text blanked, offsets kept
    std::vector<COutlineFunction> m_functions;
    std::vector<COutlineGlobal> m_globals;
    std::vector<COutlineName> m_names;  // in text order
};

// Whether `b` ends a name: blanks, brackets, separators, operators, quotes.
bool EndsName(char b);
