// functable.cpp: recording the script's function definitions.
//
// Phase 1 finds every header "@ name (" outside braces, its parameter list up
// to the first ")" and its body's braces. Phase 2 splits each parameter list
// into typed names. Bodies are not parsed: the executor reads them when a
// function is called.
#include "model/functable.h"

#include "model/namemap.h"
#include "script/fatal.h"
#include "script/messages.h"
#include "script/scan.h"

std::vector<std::string> g_funcNames;
std::vector<int32_t> g_funcBodyStart;
std::vector<int32_t> g_funcBodyEnd;
std::vector<std::vector<std::string>> g_funcParamNames;
std::vector<std::vector<int32_t>> g_funcParamKinds;

namespace {

// Offset just after each header's "(", kept so that a wrong parameter list is
// reported on its own line.
std::vector<int32_t> g_funcParamListAt;

// Name to (first entry, last entry): a name defined twice answers some
// lookups from its first definition and others from its last.
struct CEntries {
    int32_t first;
    int32_t last;
};
CNameMap<CEntries> g_funcIndex;

const CEntries* FindEntries(std::string_view name) {
    auto it = g_funcIndex.find(name);
    return it == g_funcIndex.end() ? nullptr : &it->second;
}

void RecordHeaders(const CPreparedText& prepared, std::vector<std::string>& paramLists) {
    const std::string_view text = prepared;
    int32_t searchStart = 0;
    for (;;) {
        int32_t nameLength = 0;
        const int32_t r = ScanFindPair(prepared, "@", "(", searchStart, "{", "}", &nameLength);
        if (r < 0) return;
        const int32_t nameAt = searchStart + r;
        g_funcNames.push_back(TrimSpace(text.substr(nameAt, nameLength)));
        searchStart = nameAt + nameLength + 1;  // just after the "("

        const size_t closeParen = text.find(')', static_cast<size_t>(searchStart));
        if (closeParen == std::string_view::npos) ScriptFatal(kMsgNoCloseParenHeader, text, searchStart);
        paramLists.push_back(TrimSpace(text.substr(searchStart, closeParen - searchStart)));
        g_funcParamListAt.push_back(searchStart);

        int32_t bodyEnd = -1;
        const int32_t bodyOpen = prepared.FindBlock(searchStart, &bodyEnd);
        if (bodyOpen < 0) ScriptFatal(kMsgFuncBraces, text, searchStart);
        g_funcBodyStart.push_back(bodyOpen + 1);
        g_funcBodyEnd.push_back(bodyEnd);
        // The body is not skipped as a whole: the next search passes over it
        // only from each "{" to the next "}".
    }
}

[[noreturn]] void ParamTypeError(std::string_view inBrackets, const CTextView& text, int32_t at) {
    ScriptFatalQuoting(kMsgParamTypeOpen, inBrackets, text, at);
}

void RecordParameters(const CTextView& text, size_t function, const std::string& paramList) {
    const int32_t at = g_funcParamListAt[function];
    for (const std::string& piece : SplitByComma(paramList)) {
        const size_t blank = piece.find(' ');  // only a blank separates type and name
        if (blank == std::string::npos) ParamTypeError(paramList, text, at);
        const std::string type = TrimSpace(std::string_view(piece).substr(0, blank));
        const std::string name = TrimSpace(std::string_view(piece).substr(blank + 1));
        int32_t kind = 0;
        if (type == "arg") kind = 1;
        else if (type == "var") kind = 2;
        else ParamTypeError(type, text, at);
        g_funcParamNames[function].push_back(name);
        g_funcParamKinds[function].push_back(kind);
    }
}

}  // namespace

void ClearFunctionTable() {
    g_funcNames.clear();
    g_funcBodyStart.clear();
    g_funcBodyEnd.clear();
    g_funcParamNames.clear();
    g_funcParamKinds.clear();
    g_funcParamListAt.clear();
    g_funcIndex.clear();
}

void BuildFunctionTable(const CPreparedText& text) {
    ClearFunctionTable();
    std::vector<std::string> paramLists;
    RecordHeaders(text, paramLists);

    // Every header error comes before any parameter error.
    g_funcParamNames.assign(g_funcNames.size(), {});
    g_funcParamKinds.assign(g_funcNames.size(), {});
    for (size_t i = 0; i < g_funcNames.size(); ++i) RecordParameters(text, i, paramLists[i]);

    for (size_t i = 0; i < g_funcNames.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        auto [it, inserted] = g_funcIndex.try_emplace(g_funcNames[i], CEntries{index, index});
        if (!inserted) it->second.last = index;
    }
}

int32_t FuncBodyStart(std::string_view name) {
    const CEntries* e = FindEntries(name);
    return e ? g_funcBodyStart[e->last] : -1;
}

int32_t FuncBodyEnd(std::string_view name) {
    const CEntries* e = FindEntries(name);
    return e ? g_funcBodyEnd[e->last] : -1;
}

int32_t FuncParamCount(std::string_view name) {
    const CEntries* e = FindEntries(name);
    return e ? static_cast<int32_t>(g_funcParamNames[e->last].size()) : -1;
}

// The index is compared unsigned, so a negative index is out of range.
std::string_view FuncParamName(std::string_view name, int32_t index) {
    const CEntries* e = FindEntries(name);
    if (!e || static_cast<uint32_t>(index) >= g_funcParamNames[e->first].size()) return {};
    return g_funcParamNames[e->first][static_cast<uint32_t>(index)];
}

int32_t FuncParamKind(std::string_view name, int32_t index) {
    const CEntries* e = FindEntries(name);
    if (!e || static_cast<uint32_t>(index) >= g_funcParamKinds[e->first].size()) return -1;
    return g_funcParamKinds[e->first][static_cast<uint32_t>(index)];
}
