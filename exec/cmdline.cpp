// cmdline.cpp: the command-line rule: options from the table (options.h),
// the checks of the options given together, the script's words, the help.
#include "exec/cmdline.h"

#include <optional>
#include <span>

#include "exec/options.h"
#include "quillpath_version.h"

namespace {

CCommandLine Failure(std::string message) {
    CCommandLine result;
    result.m_action = ECommandAction::Error;
    result.m_error = "quillpath: " + std::move(message) + " (try --help)";
    return result;
}

// Splits "--name=value" into name and value; other words have no value.
struct COptionWord {
    std::string_view name;
    std::optional<std::string_view> value;
};

COptionWord SplitOptionWord(std::string_view word) {
    size_t eq = word.find('=');
    if (eq == std::string_view::npos) return {word, std::nullopt};
    return {word.substr(0, eq), word.substr(eq + 1)};
}

// The options the command line gave, by their rows in the table.
class CGivenOptions {
public:
    CGivenOptions() : m_given(OptionTable().size(), false) {}

    void Add(const COptionRow& row) { m_given[&row - OptionTable().data()] = true; }
    bool Has(const COptionRow& row) const { return m_given[&row - OptionTable().data()]; }
    bool Has(std::string_view name) const {
        const COptionRow* row = FindOption(name);
        return row && Has(*row);
    }

private:
    std::vector<bool> m_given;
};

// Calls `each` with every name of a blank-separated list until it returns true.
template <typename FEach>
bool AnyName(std::string_view names, FEach each) {
    while (!names.empty()) {
        const size_t blank = names.find(' ');
        if (each(names.substr(0, blank))) return true;
        if (blank == std::string_view::npos) break;
        names.remove_prefix(blank + 1);
    }
    return false;
}

// The row's refusal of another given option, or its need of one not given.
std::optional<std::string> RowConflict(const COptionRow& row, const CGivenOptions& given) {
    std::string message;
    AnyName(row.refuses, [&](std::string_view other) {
        if (!given.Has(other)) return false;
        message = "option " + std::string(row.name) + " " + std::string(row.refusal) + " " + std::string(other);
        return true;
    });
    if (!message.empty()) return message;
    if (row.needsOneOf.empty() || AnyName(row.needsOneOf, [&](std::string_view n) { return given.Has(n); }))
        return std::nullopt;
    message = "option " + std::string(row.name) + " needs ";
    bool first = true;
    AnyName(row.needsOneOf, [&](std::string_view n) {
        message += first ? "" : " or ";
        message += n;
        first = false;
        return false;
    });
    return message;
}

// The rows are asked from the last one up, so that --strict and --check,
// which decide whether anything runs at all, speak before the options about
// the run: "--check --ticks 5" is refused for its --check, not for a --ticks
// without --headless.
std::optional<std::string> CheckConflict(const CGivenOptions& given) {
    const std::span<const COptionRow> rows = OptionTable();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (!given.Has(*row)) continue;
        if (std::optional<std::string> conflict = RowConflict(*row, given)) return conflict;
    }
    return std::nullopt;
}

// Every word after the options is a script to check; none means test.txt,
// the script a run would take.
CCommandLine TakeCheckedScripts(CCommandLine result, const std::vector<std::string_view>& words, size_t first) {
    for (size_t i = first; i < words.size(); ++i) result.m_checkPaths.emplace_back(words[i]);
    if (result.m_checkPaths.empty()) result.m_checkPaths.push_back(result.m_sourcePath);
    return result;
}

// The script path, then the script's own words, untouched.
CCommandLine TakeScriptWords(CCommandLine result, const std::vector<std::string_view>& words, size_t first) {
    if (first >= words.size()) return result;
    result.m_sourcePath = std::string(words[first]);
    for (size_t i = first + 1; i < words.size(); ++i) {
        result.m_args += words[i];
        result.m_args += ',';
    }
    return result;
}

}  // namespace

// Control bytes, a line feed above all, are the danger: printable bytes and
// UTF-8 sequences pass unchanged.
std::string ShownWord(std::string_view word) {
    std::string shown;
    for (unsigned char c : word) {
        if (c >= 0x20 && c != 0x7F) {
            shown += static_cast<char>(c);
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        shown += "\\x";
        shown += kHex[c >> 4];
        shown += kHex[c & 0xF];
    }
    return shown;
}

CCommandLine ParseCommandLine(const std::vector<std::string_view>& words) {
    CCommandLine result;
    CGivenOptions given;
    size_t i = 0;

    // Options, up to the first word that is not one (or up to "--").
    for (; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (word.size() < 2 || word[0] != '-') break;

        const COptionWord option = SplitOptionWord(word);
        const COptionRow* row = FindOption(option.name);
        if (!row || (row->value == EOptionValue::EndsOptions && option.value))
            return Failure("unknown option '" + ShownWord(word) + "'");
        if (row->value == EOptionValue::EndsOptions) {
            ++i;
            break;
        }
        if (row->value == EOptionValue::None && option.value)
            return Failure("option " + std::string(option.name) + " takes no value");
        // A value is the rest of the word after "=", or else the next word,
        // whatever it looks like.
        std::optional<std::string_view> value = option.value;
        if (row->value == EOptionValue::Required && !value && i + 1 < words.size()) value = words[++i];
        if (std::optional<std::string> why = row->store(result, value))
            return Failure("option " + std::string(row->name) + " " + *why);
        // --help and --version win over everything after them.
        if (result.m_action != ECommandAction::Run) return result;
        given.Add(*row);
    }

    if (std::optional<std::string> conflict = CheckConflict(given)) return Failure(std::move(*conflict));
    if (result.m_check) return TakeCheckedScripts(std::move(result), words, i);
    return TakeScriptWords(std::move(result), words, i);
}

void ApplyLanguageVariable(CCommandLine& line, const char* variable) {
    if (line.m_languageGiven || !variable) return;
    const std::string_view name = variable;
    if (name == "en") line.m_language = ELanguage::English;
    if (name == "ja") line.m_language = ELanguage::Japanese;
}

CCommandLine ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    return ParseCommandLine(words);
}

namespace {

// The help's two columns: the option at two blanks' indent, its text from
// column 15; an option too wide for the first column has its text start on
// the next line.
constexpr size_t kOptionIndent = 2;
constexpr size_t kTextColumn = 15;

void AppendOptionHelp(std::string& text, const COptionRow& row) {
    text.append(kOptionIndent, ' ');
    text += row.usage;
    if (kOptionIndent + row.usage.size() + 2 > kTextColumn) {
        text += '\n';
        text.append(kTextColumn, ' ');
    } else {
        text.append(kTextColumn - kOptionIndent - row.usage.size(), ' ');
    }
    for (char c : row.help) {
        text += c;
        if (c == '\n') text.append(kTextColumn, ' ');
    }
    text += '\n';
}

}  // namespace

std::string UsageText() {
    std::string text =
        "Usage: quillpath [options] [--] [SCRIPT [WORD...]]\n"
        "       quillpath --check [--strict] [--encoding E] [--] [SCRIPT...]\n"
        "       quillpath --lsp [--lang L]\n"
        "\n"
        "Runs SCRIPT (default: test.txt) and shows the path of its turtle in a window.\n"
        "Every WORD after SCRIPT is passed to the script's main, each followed by \",\".\n"
        "\n"
        "Options (they must come before SCRIPT):\n";
    for (const COptionRow& row : OptionTable()) AppendOptionHelp(text, row);
    text +=
        "\n"
        "Exit codes: 0 normal end, 1 error in the script or lost output (also when\n"
        "the window is closed after an error), 2 bad command line or no display.\n"
        "With --check: 0 no error (with --strict: no warning either), 1 otherwise.\n"
        "Ended by SIGINT, SIGTERM or SIGHUP, it puts no picture in place and ends by\n"
        "the signal (128 + its number); closing the window keeps the pictures.\n"
        "\n"
        "Keys in the window: Ctrl+S saves the frame beside SCRIPT as NAME.png (or\n"
        "NAME-2.png, NAME-3.png... never over a file), Ctrl+R runs the script again\n"
        "from the start, Escape ends the program. With --speed: Space pauses and\n"
        "resumes, + and - double and halve the speed (from 1 to 1000).\n";
    return text;
}

std::string VersionText() {
    return std::string("quillpath ") + QP_VERSION + "\n";
}
