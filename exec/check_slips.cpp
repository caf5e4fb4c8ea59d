// check_slips.cpp: the warnings on habits brought from other languages,
// which this one reads as something else without a word: update operators
// (+=, ++, !=), text as a value, a built-in's name misspelt, and characters
// that cannot be seen. Each starts with its code and ends with the fix.
#include <algorithm>
#include <cctype>

#include "exec/builtin_table.h"
#include "exec/checker.h"
#include "expr/operand.h"
#include "script/scan.h"

namespace checker {

namespace {

constexpr size_t npos = std::string_view::npos;

bool IsNameByte(unsigned char b) { return std::isalnum(b) || b == '_' || b >= 0x80; }

bool IsPlainName(std::string_view text) {
    return !text.empty() && !IsNumberText(text) &&
           std::all_of(text.begin(), text.end(), [](char b) { return IsNameByte(static_cast<unsigned char>(b)); });
}

char LowerAscii(char b) { return static_cast<char>(std::tolower(static_cast<unsigned char>(b))); }

// Equal but for ASCII case and at most one letter changed, added or left out.
bool NearlyEqual(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() - a.size() > 1) return false;
    size_t i = 0;
    while (i < a.size() && LowerAscii(a[i]) == LowerAscii(b[i])) ++i;
    if (i == a.size()) return true;
    // The first difference is the one letter: the rest must match after it.
    const size_t skipA = a.size() == b.size() ? 1 : 0;
    for (size_t j = i + skipA, k = i + 1; k < b.size(); ++j, ++k)
        if (LowerAscii(a[j]) != LowerAscii(b[k])) return false;
    return true;
}

bool EqualButCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The characters that show as nothing, or that reorder how a line reads,
// by their UTF-8 bytes.
struct CInvisible {
    std::string_view bytes;
    std::string_view code;
    std::string_view name;
    bool reorders;
};
constexpr CInvisible kInvisibles[] = {
    {"\xE2\x80\x8B", "U+200B", "zero width space", false},
    {"\xE2\x80\x8C", "U+200C", "zero width non-joiner", false},
    {"\xE2\x80\x8D", "U+200D", "zero width joiner", false},
    {"\xE2\x81\xA0", "U+2060", "word joiner", false},
    {"\xEF\xBB\xBF", "U+FEFF", "zero width no-break space", false},
    {"\xE2\x80\x8E", "U+200E", "left-to-right mark", true},
    {"\xE2\x80\x8F", "U+200F", "right-to-left mark", true},
    {"\xE2\x80\xAA", "U+202A", "left-to-right embedding", true},
    {"\xE2\x80\xAB", "U+202B", "right-to-left embedding", true},
    {"\xE2\x80\xAC", "U+202C", "pop directional formatting", true},
    {"\xE2\x80\xAD", "U+202D", "left-to-right override", true},
    {"\xE2\x80\xAE", "U+202E", "right-to-left override", true},
    {"\xE2\x81\xA6", "U+2066", "left-to-right isolate", true},
    {"\xE2\x81\xA7", "U+2067", "right-to-left isolate", true},
    {"\xE2\x81\xA8", "U+2068", "first strong isolate", true},
    {"\xE2\x81\xA9", "U+2069", "pop directional isolate", true},
};

}  // namespace

// W107. "x += 5" stores into a variable named "x +": the text before the
// "=" is the name, whatever it holds.
void CChecker::WarnUpdateAssignment(const CStep& step) {
    const std::string_view target = step.shape.target;
    if (target.size() < 2 || std::string_view("+-*/").find(target.back()) == npos) return;
    const std::string_view name = TrimView(target.substr(0, target.size() - 1));
    if (!IsPlainName(name)) return;
    const std::string op(1, target.back());
    const std::string shownName = ShownLine(name);
    const std::string value = ShownLine(TrimView(step.shape.expression));
    Warn(step.shape.start, "W107: there is no '" + op + "=': this stores " + value + " in a variable named " +
                               Quoted(target) + " and leaves " + shownName + " as it was; write " + shownName +
                               " = " + shownName + " " + op + " " + value + ";");
}

// W107. "y++;" is no statement: the run reads it and everything up to the
// next "(" or "=" as one name.
void CChecker::WarnIncrement(std::string_view head, int32_t at) {
    const std::string_view line = TrimView(head.substr(0, head.find_first_of(";\n")));
    if (line.size() < 3) return;
    const std::string_view op = line.substr(line.size() - 2);
    const bool postfix = op == "++" || op == "--";
    const std::string_view name = postfix ? TrimView(line.substr(0, line.size() - 2)) : TrimView(line.substr(2));
    if ((!postfix && line.substr(0, 2) != "++" && line.substr(0, 2) != "--") || !IsPlainName(name)) return;
    const std::string shownName = ShownLine(name);
    const std::string sign = postfix ? std::string(1, op[0]) : std::string(1, line[0]);
    Warn(at, "W107: there is no '" + sign + sign + "': " + Quoted(line) +
                 " is no statement, and the run reads it with what follows up to the next '(' or '=' as one name; "
                 "write " + shownName + " = " + shownName + " " + sign + " 1;");
}

// W107. "a != b" is "a", "!" and an operand "= b" that is no operand; the
// language writes inequality as "!" alone.
void CChecker::WarnMissingOperators(const CTokenList& tokens) {
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] != "!" || tokens[i + 1].empty() || tokens[i + 1][0] != '=' || tokens[i + 1] == "==") continue;
        const std::string_view right = TrimView(tokens[i + 1].substr(1));
        const bool operands = i > 0 && IsOperandToken(tokens[i - 1]) && !right.empty();
        const std::string fix =
            operands ? "write " + ShownLine(tokens[i - 1]) + " ! " + ShownLine(right) : "write '!' alone";
        Warn(OffsetOf(tokens[i]), "W107: there is no '!=': inequality is written '!', and '!=' stops the run; " + fix);
    }
}

// W108. Quoted text is read as the name of a variable, which reads 0.
void CChecker::WarnText(const CTokenList& tokens) {
    for (const std::string_view t : tokens) {
        const size_t quote = t.find('"');
        if (!IsOperandToken(t) || quote == npos) continue;
        const size_t close = t.find('"', quote + 1);
        const std::string_view text = t.substr(quote, close == npos ? npos : close - quote + 1);
        const std::string shown = ShownLine(text);
        if (m_inPrint) {
            Warn(OffsetOf(text), "W108: print writes numbers only, with nothing between them: the text " + shown +
                                     " is read as the name of a variable and printed as 0; write text with message");
        } else {
            Warn(OffsetOf(text), "W108: variables hold numbers only: the text " + shown +
                                     " is read as the name of a variable and gives 0; store a number, and write "
                                     "text with message");
        }
    }
}

// W111. A call of no function whose name is a built-in's or a function's
// but for case or one letter.
void CChecker::WarnMisspeltCall(std::string_view keyword, int32_t at) {
    if (!IsPlainName(keyword)) return;
    std::vector<std::string_view> names;
    for (const CBuiltinRow& row : kBuiltinTable) names.push_back(row.keyword);
    for (const CFunctionDefinition& definition : m_run.Functions().Definitions()) names.push_back(definition.name);
    // A case slip first; a one-letter slip only in names long enough to
    // tell apart.
    auto match = std::find_if(names.begin(), names.end(), [&](std::string_view n) { return EqualButCase(n, keyword); });
    if (match == names.end() && keyword.size() >= 4)
        match = std::find_if(names.begin(), names.end(), [&](std::string_view n) { return NearlyEqual(n, keyword); });
    if (match == names.end()) return;
    const std::string meant = ShownLine(*match);
    Warn(at, "W111: no built-in or function is named " + Quoted(keyword) + "; did you mean " + meant +
                 "? Names must match in every letter and its case: write " + meant);
}

// W112. A character that shows as nothing makes a name another name than
// the one seen; one that reorders the line makes it read otherwise. Comments
// are gone from the text checked. A byte order mark at the very start is
// named too: the run reads it as part of the first name.
void CChecker::WarnInvisibleCharacters() {
    if (Encoding() != ETextEncoding::Utf8) return;  // the code page has none of them
    const std::string_view text = Text();
    for (size_t p = text.find_first_of("\xE2\xEF"); p != npos; p = text.find_first_of("\xE2\xEF", p + 1)) {
        for (const CInvisible& c : kInvisibles) {
            if (text.compare(p, c.bytes.size(), c.bytes) != 0) continue;
            const std::string what = std::string(c.code) + " (" + std::string(c.name) + ")";
            Warn(static_cast<int32_t>(p),
                 c.reorders ? "W112: the bidirectional control character " + what +
                                  " stands here: it changes the order in which the line is shown, so the code "
                                  "reads otherwise than it runs; delete it"
                            : "W112: the invisible character " + what +
                                  " stands here: a name or number that holds it is another one than it looks; "
                                  "delete it");
            break;
        }
    }
}

}  // namespace checker
