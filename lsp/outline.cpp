// outline.cpp: one forgiving pass over a script for its functions, globals
// and every use of a name.
#include "lsp/outline.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "lsp/builtin_docs.h"
#include "script/scan.h"

namespace {

constexpr size_t npos = std::string_view::npos;

// The cast keeps bytes above 0x7F from turning negative where char is signed.
bool IsBlank(char b) { return IsSpaceByte(static_cast<unsigned char>(b)); }

// Takes an end offset rather than a length, with start <= end inside `text`; Slice("ab = 1", 0, 2)
// gives "ab".
std::string_view Slice(std::string_view text, int32_t start, int32_t end) {
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// The offsets of `piece`'s text once trimmed, within `text`.
std::pair<int32_t, int32_t> TrimmedSpan(std::string_view text, int32_t start, int32_t end) {
    while (start < end && IsBlank(text[static_cast<size_t>(start)])) ++start;
    while (end > start && IsBlank(text[static_cast<size_t>(end - 1)])) --end;
    // For "  x " from 0 to 4 this gives {2, 3}; an all-blank span collapses to {end, end}.
    return {start, end};
}

// Rejects empty text and any text holding a byte that ends a name, so "a b" or "x+1" is never
// taken as a parameter or a global.
bool IsWholeName(std::string_view name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), EndsName);
}

}  // namespace

// The b != 0 test is needed because strchr also finds the string's terminating NUL, which would
// make a NUL byte count as an ending.
bool EndsName(char b) { return IsBlank(b) || (b != 0 && std::strchr("(){};,=+-*/<>!~&|\"@", b) != nullptr); }

// Keeps only a view of `text`, so that text must stay alive and unchanged while the outline
// exists. The order matters: both readers work on the masked copy, and ReadNames needs the
// functions and globals that ReadTopLevel has already collected.
CScriptOutline::CScriptOutline(std::string_view text) : m_text(text), m_masked(text) {
    MaskCommentsAndQuotes();
    ReadTopLevel();
    ReadNames();
}

// Blanks keep every offset, and line feeds stay, so that the masked text has
// the same lines.
void CScriptOutline::MaskCommentsAndQuotes() {
    const size_t size = m_masked.size();
    for (size_t i = 0; i < size; ++i) {
        // The quote marks themselves stay and only what lies between them is blanked, so `x =
        // "a//b"` becomes `x = "    "`; an unclosed quote blanks everything to the end of the
        // text.
        if (m_masked[i] == '"') {
            size_t close = m_masked.find('"', i + 1);
            if (close == npos) close = size;
            for (size_t j = i + 1; j < close; ++j)
                if (m_masked[j] != '\n') m_masked[j] = ' ';
            // Landing on the closing quote lets the loop's ++i step past it, so a "//" inside
            // quotes never starts a comment.
            i = close;
        } else if (m_masked[i] == '/' && i + 1 < size && m_masked[i + 1] == '/') {
            while (i < size && m_masked[i] != '\n') m_masked[i++] = ' ';
        }
    }
}

// Each reader returns an offset past `p`, so the loop always moves forward.
void CScriptOutline::ReadTopLevel() {
    const int32_t size = static_cast<int32_t>(m_masked.size());
    int32_t p = 0;
    while (p < size) {
        const char b = m_masked[static_cast<size_t>(p)];
        // Quote marks survive masking, so they are skipped here rather than being read as the
        // start of a declaration.
        if (IsBlank(b) || b == '{' || b == '}' || b == ';' || b == '"') {
            ++p;
        } else if (b == '@') {
            p = ReadFunction(p);
        } else {
            p = ReadDeclaration(p);
        }
    }
}

// "@name(parameters) { body }"; a body no brace closes runs to the next
// line that starts with "@", which is most likely the next function.
int32_t CScriptOutline::ReadFunction(int32_t at) {
    const std::string_view masked = m_masked;
    const int32_t size = static_cast<int32_t>(masked.size());
    COutlineFunction function;
    function.at = at;
    // The name runs from after "@" to the first "(", "{" or next "@"; "@ main (arg x) {" gives the
    // name "main" once trimmed.
    const size_t stop = masked.find_first_of("({@", static_cast<size_t>(at + 1));
    const int32_t nameStop = stop == npos ? size : static_cast<int32_t>(stop);
    std::tie(function.nameStart, function.nameEnd) = TrimmedSpan(masked, at + 1, nameStop);
    // Offsets match in both texts, so the name is cut from the original rather than from the
    // masked copy.
    function.name = Slice(m_text, function.nameStart, function.nameEnd);
    int32_t from = nameStop;
    // Parameters are read only when a "(" is what stopped the name.
    if (nameStop < size && masked[static_cast<size_t>(nameStop)] == '(') {
        // A list without its ")" ends where the body's "{" begins.
        const size_t close = masked.find_first_of("){@", static_cast<size_t>(nameStop + 1));
        const int32_t closeAt = close == npos ? size : static_cast<int32_t>(close);
        ReadParameters(function, nameStop, closeAt);
        from = closeAt;
    }
    const size_t open = masked.find_first_of("{@", static_cast<size_t>(std::min(from, size)));
    // Without any "{", the body is empty at the text's end.
    function.bodyStart = function.bodyEnd = size;
    if (open != npos && masked[open] == '{') {
        function.bodyStart = static_cast<int32_t>(open) + 1;
        int32_t close = -1;
        // A non-negative result means `close` holds the matching "}"; otherwise the body runs up
        // to the line feed before the next line that begins with "@".
        if (FindMatchingClose({masked, ETextEncoding::Utf8}, "{", "}", static_cast<int32_t>(open), &close) >= 0) {
            function.bodyEnd = close;
        } else {
            const size_t next = masked.find("\n@", open);
            function.bodyEnd = next == npos ? size : static_cast<int32_t>(next);
        }
    } else if (open != npos) {
        // An "@" reached before any "{" leaves an empty body at that "@", so the next function
        // starts there.
        function.bodyStart = function.bodyEnd = static_cast<int32_t>(open);
    }
    // Read from the original text, since masking has blanked the comments.
    function.comment = CommentAbove(at);
    // Reading goes on past a closing "}", or otherwise at the body's end (the next "\n@" or the
    // text's end), and never before at + 1.
    const int32_t goesOn = function.bodyEnd < size && masked[static_cast<size_t>(function.bodyEnd)] == '}'
                               ? function.bodyEnd + 1
                               : std::max(function.bodyEnd, at + 1);
    m_functions.push_back(std::move(function));
    return goesOn;
}

// Splits the span between "(" and `close` at each comma; in "@f(arg a, b){" the piece "arg a"
// gives kind "arg" and name "a", while "b" has no kind and is dropped.
void CScriptOutline::ReadParameters(COutlineFunction& function, int32_t open, int32_t close) {
    const std::string_view masked = m_masked;
    int32_t start = open + 1;
    while (start <= close) {
        const size_t comma = masked.find(',', static_cast<size_t>(start));
        // A comma beyond `close` belongs to the body, so the last piece ends at `close`.
        const int32_t end = comma == npos || static_cast<int32_t>(comma) > close ? close : static_cast<int32_t>(comma);
        const auto [from, to] = TrimmedSpan(masked, start, end);
        // "kind name": the name is the last word.
        int32_t nameFrom = to;
        while (nameFrom > from && !IsBlank(masked[static_cast<size_t>(nameFrom - 1)])) --nameFrom;
        if (nameFrom > from && IsWholeName(Slice(masked, nameFrom, to))) {
            const auto [kindFrom, kindTo] = TrimmedSpan(masked, from, nameFrom);
            function.params.push_back({std::string(Slice(m_text, kindFrom, kindTo)),
                                       std::string(Slice(m_text, nameFrom, to)), nameFrom, to});
        }
        // After the last piece `end` is `close`, so this ends the loop.
        start = end + 1;
    }
}

// "name = expression;" up to its ";", or up to a "@" when the ";" is missing.
int32_t CScriptOutline::ReadDeclaration(int32_t at) {
    const std::string_view masked = m_masked;
    // A missing ";" ends the statement at the next "@", so a function right after it is still
    // read.
    const size_t stop = masked.find_first_of(";@", static_cast<size_t>(at));
    const int32_t end = stop == npos ? static_cast<int32_t>(masked.size()) : static_cast<int32_t>(stop);
    // Cutting the view at `end` keeps an "=" from a later statement out of reach.
    const size_t equals = masked.substr(0, static_cast<size_t>(end)).find('=', static_cast<size_t>(at));
    if (equals != npos) {
        const auto [nameFrom, nameTo] = TrimmedSpan(masked, at, static_cast<int32_t>(equals));
        // The expression comes from the original text so that quoted text in it survives.
        const auto [exprFrom, exprTo] = TrimmedSpan(m_text, static_cast<int32_t>(equals) + 1, end);
        // A statement such as "a b = 1" is still consumed but records no global.
        if (IsWholeName(Slice(masked, nameFrom, nameTo)))
            m_globals.push_back({std::string(Slice(m_text, nameFrom, nameTo)), nameFrom, nameTo,
                                 std::string(Slice(m_text, exprFrom, exprTo))});
    }
    // Past the ";", or at the "@" so that ReadTopLevel reads that function next; max() ensures
    // progress when the statement holds nothing.
    return stop != npos && masked[stop] == ';' ? end + 1 : std::max(end, at + 1);
}

// The run of "//" lines that ends on the line just above `at`'s.
std::string CScriptOutline::CommentAbove(int32_t at) const {
    std::vector<std::string_view> lines;
    // The line feed that ends the line above; a function on the first line has none and gets no
    // comment.
    size_t lineStart = m_text.rfind('\n', static_cast<size_t>(at));
    // A line feed at offset 0 leaves an empty line above, which is no comment.
    while (lineStart != npos && lineStart > 0) {
        const size_t previous = m_text.rfind('\n', lineStart - 1);
        const size_t from = previous == npos ? 0 : previous + 1;
        const std::string_view line = TrimView(m_text.substr(from, lineStart - from));
        // Any line that is not a comment ends the run, including a blank one.
        if (line.substr(0, 2) != "//") break;
        lines.push_back(TrimView(line.substr(2)));
        lineStart = previous;
    }
    std::string comment;
    // Lines were gathered bottom-up, so they are joined in reverse; "// a" over "//b" gives
    // "a\nb".
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!comment.empty()) comment += '\n';
        comment += *line;
    }
    return comment;
}

// Records each maximal run of bytes that do not end a name, in text order, which NameAt's binary
// search relies on.
void CScriptOutline::ReadNames() {
    const std::string_view masked = m_masked;
    const int32_t size = static_cast<int32_t>(masked.size());
    for (int32_t i = 0; i < size;) {
        if (EndsName(masked[static_cast<size_t>(i)])) {
            ++i;
            continue;
        }
        int32_t end = i;
        while (end < size && !EndsName(masked[static_cast<size_t>(end)])) ++end;
        // A run starting with a digit, such as "12" or "3x", is a number and is not recorded.
        const bool isNumber = masked[static_cast<size_t>(i)] >= '0' && masked[static_cast<size_t>(i)] <= '9';
        const int32_t function = FunctionAt(i);
        if (!isNumber) {
            const COutlineFunction* f = function < 0 ? nullptr : &m_functions[static_cast<size_t>(function)];
            // Between the function's name and its body lies the parameter list, where only the
            // recorded parameter names count; kinds such as "arg" are left out.
            const bool inParameters = f && i > f->nameEnd && i < f->bodyStart;
            const bool isParameter = inParameters && std::any_of(f->params.begin(), f->params.end(),
                                                                 [&](const auto& p) { return p.start == i; });
            if (!inParameters || isParameter)
                m_names.push_back({i, end, function, isParameter ? ENameUse::Parameter : UseOf(i, end, function)});
        }
        i = end;
    }
}

ENameUse CScriptOutline::UseOf(int32_t start, int32_t end, int32_t function) const {
    const std::string_view masked = m_masked;
    // The nearest non-blank byte before the name decides a definition and a comparison.
    size_t before = start == 0 ? npos : masked.find_last_not_of(" \t\r\n", static_cast<size_t>(start - 1));
    const char previous = before == npos ? '\0' : masked[before];
    // Any name right after "@" is a definition, even one outside a function.
    if (previous == '@') return ENameUse::Definition;
    if (function < 0 && std::any_of(m_globals.begin(), m_globals.end(), [&](const auto& g) { return g.start == start; }))
        return ENameUse::Declaration;
    const size_t after = masked.find_first_not_of(" \t\r\n", static_cast<size_t>(end));
    const char next = after == npos ? '\0' : masked[after];
    const char nextButOne = after == npos || after + 1 >= masked.size() ? '\0' : masked[after + 1];
    // Only names inside a function become calls or stores; at the top level they are reads.
    if (function >= 0 && next == '(') return ENameUse::Call;
    const bool comparedBefore = previous && std::strchr("<>!=", previous);
    // "a = 1" is a store, while "a == 1" is a read; in "x = y = 1" the "=" before y makes y a
    // read.
    if (function >= 0 && next == '=' && nextButOne != '=' && !comparedBefore) return ENameUse::Store;
    return ENameUse::Read;
}

// Finds the first name that starts after `offset`, then checks the one before it; for a name at
// [4, 7), offsets 4 through 7 find it and 8 finds none.
const COutlineName* CScriptOutline::NameAt(int32_t offset) const {
    auto after = std::upper_bound(m_names.begin(), m_names.end(), offset,
                                  [](int32_t o, const COutlineName& n) { return o < n.start; });
    if (after == m_names.begin()) return nullptr;
    const COutlineName& name = *(after - 1);
    return offset <= name.end ? &name : nullptr;
}

// Functions are in text order because ReadTopLevel moves forward; the closing "}" still counts as
// inside, and text between functions gives -1.
int32_t CScriptOutline::FunctionAt(int32_t offset) const {
    auto after = std::upper_bound(m_functions.begin(), m_functions.end(), offset,
                                  [](int32_t o, const COutlineFunction& f) { return o < f.at; });
    if (after == m_functions.begin()) return -1;
    const auto index = static_cast<int32_t>(after - m_functions.begin()) - 1;
    return offset <= m_functions[static_cast<size_t>(index)].bodyEnd ? index : -1;
}

int32_t CScriptOutline::FunctionNamed(std::string_view name) const {
    // Searching from the back makes the last definition win; `i-- > 0` also handles an empty list.
    for (size_t i = m_functions.size(); i-- > 0;)
        if (m_functions[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

const COutlineGlobal* CScriptOutline::GlobalNamed(std::string_view name) const {
    // The first declaration of a name is the one returned.
    for (const COutlineGlobal& global : m_globals)
        if (global.name == name) return &global;
    return nullptr;
}

bool CScriptOutline::IsGlobal(std::string_view name) const {
    return GlobalNamed(name) != nullptr || BuiltinGlobalDoc(name) != nullptr;
}

// Returns the earliest match in text order, so a parameter comes before any store in the body.
const COutlineName* CScriptOutline::FirstLocal(std::string_view name, int32_t function) const {
    for (const COutlineName& n : m_names)
        if (n.function == function && (n.use == ENameUse::Parameter || n.use == ENameUse::Store) && NameText(n) == name)
            return &n;
    return nullptr;
}
