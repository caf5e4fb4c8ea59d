// functable.cpp: recording the script's function definitions.
//
// Phase 1 finds every header "@ name (" outside braces, its parameter list up
// to the first ")" and its body's braces. Phase 2 splits each parameter list
// into typed names. Bodies are not parsed: the executor reads them when a
// function is called.
#include "model/functable.h"

#include <algorithm>
#include <cstddef>

#include "script/fatal.h"
#include "script/messages.h"
#include "script/scan.h"

namespace {

// A header as phase 1 leaves it: the parameter list still as text, and the
// offset just after the "(", so that a wrong list is reported on its own line.
struct CHeader {
    std::string paramList;
    int32_t paramListAt = 0;
};

void RecordHeaders(const CPreparedText& script, std::vector<CFunctionDefinition>& definitions,
                   std::vector<CHeader>& headers) {
    const std::string_view text = script;
    int32_t searchStart = 0;
    for (;;) {
        int32_t nameLength = 0;
        const int32_t r = ScanFindPair(script, "@", "(", searchStart, "{", "}", &nameLength);
        if (r < 0) return;
        const int32_t nameAt = searchStart + r;
        CFunctionDefinition& definition = definitions.emplace_back();
        definition.name = TrimSpace(text.substr(nameAt, nameLength));
        searchStart = nameAt + nameLength + 1;  // just after the "("

        const size_t closeParen = text.find(')', static_cast<size_t>(searchStart));
        if (closeParen == std::string_view::npos) ScriptFatal(kMsgNoCloseParenHeader, text, searchStart);
        headers.push_back({TrimSpace(text.substr(searchStart, closeParen - searchStart)), searchStart});

        int32_t bodyEnd = -1;
        const int32_t bodyOpen = script.FindBlock(searchStart, &bodyEnd);
        if (bodyOpen < 0) ScriptFatal(kMsgFuncBraces, text, searchStart);
        definition.bodyStart = bodyOpen + 1;
        definition.bodyEnd = bodyEnd;
        // The body is not skipped as a whole: the next search passes over it
        // only from each "{" to the next "}".
    }
}

[[noreturn]] void ParamTypeError(std::string_view inBrackets, const CTextView& text, int32_t at) {
    ScriptFatalQuoting(kMsgParamTypeOpen, inBrackets, text, at);
}

void RecordParameters(const CTextView& text, const CHeader& header, std::vector<CParameter>& params) {
    for (const std::string& piece : SplitByComma(header.paramList)) {
        const size_t blank = piece.find(' ');  // only a blank separates type and name
        if (blank == std::string::npos) ParamTypeError(header.paramList, text, header.paramListAt);
        const std::string type = TrimSpace(std::string_view(piece).substr(0, blank));
        EParamKind kind;
        if (type == "arg") kind = EParamKind::Arg;
        else if (type == "var") kind = EParamKind::Var;
        else ParamTypeError(type, text, header.paramListAt);
        params.push_back({TrimSpace(std::string_view(piece).substr(blank + 1)), kind});
    }
}

}  // namespace

void CFunctionTable::Clear() {
    m_definitions.clear();
    m_targets.clear();
}

void CFunctionTable::Build(const CPreparedText& text) {
    Clear();
    std::vector<CHeader> headers;
    RecordHeaders(text, m_definitions, headers);

    // Every header error comes before any parameter error.
    for (size_t i = 0; i < m_definitions.size(); ++i) RecordParameters(text, headers[i], m_definitions[i].params);

    // The last definition of a name gives the body and the number of
    // parameters, the first their names and kinds.
    CNameMap<const CFunctionDefinition*> firsts;
    for (const CFunctionDefinition& definition : m_definitions) {
        const CFunctionDefinition* first = firsts.try_emplace(definition.name, &definition).first->second;
        CCallTarget& target = m_targets[definition.name];
        target.bodyStart = definition.bodyStart;
        target.bodyEnd = definition.bodyEnd;
        const size_t count = std::min(first->params.size(), definition.params.size());
        target.params.assign(first->params.begin(), first->params.begin() + static_cast<std::ptrdiff_t>(count));
    }
}

const CCallTarget* CFunctionTable::Find(std::string_view name) const {
    auto it = m_targets.find(name);
    return it == m_targets.end() ? nullptr : &it->second;
}
