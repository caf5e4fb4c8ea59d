// cmdline.cpp: the command-line rule and the program's options.
#include "exec/cmdline.h"

#include <optional>

namespace {

// A whole decimal number from 1 to `largest`; nothing else is accepted (no
// sign, no blanks, no trailing letters), so a typo is an error and not a
// silently different run.
std::optional<int64_t> ParseCount(std::string_view text, int64_t largest) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > largest) return std::nullopt;
    return value;
}

std::optional<int32_t> ParseSpeed(std::string_view text) {
    if (text == "max") return kFullSpeed;
    std::optional<int64_t> factor = ParseCount(text, kMaxSpeed);
    if (!factor) return std::nullopt;
    return static_cast<int32_t>(*factor);
}

// The names --encoding accepts, exactly as written.
std::optional<EEncodingChoice> ParseEncodingName(std::string_view name) {
    if (name == "auto") return EEncodingChoice::Auto;
    if (name == "cp932") return EEncodingChoice::Cp932;
    if (name == "utf-8") return EEncodingChoice::Utf8;
    return std::nullopt;
}

CCommandLine Failure(std::string message);

// --check runs nothing, so the options about running, the window and its
// picture mean nothing with it; they are refused rather than ignored, since
// whoever wrote them expected something that will not happen.
std::optional<std::string> CheckConflict(const CCommandLine& options) {
    if (options.m_headless) return "--headless";
    if (options.HasTicks()) return "--ticks";
    if (options.HasSpeed()) return "--speed";
    if (!options.m_pngPath.empty()) return "--png";
    return std::nullopt;
}

// Every word after the options is a script to check; none means test.txt,
// the script a run would take.
CCommandLine TakeCheckedScripts(CCommandLine result, const std::vector<std::string_view>& words, size_t first) {
    if (std::optional<std::string> conflict = CheckConflict(result))
        return Failure("option --check runs nothing and does not go with " + *conflict);
    for (size_t i = first; i < words.size(); ++i) result.m_checkPaths.emplace_back(words[i]);
    if (result.m_checkPaths.empty()) result.m_checkPaths.push_back(result.m_sourcePath);
    return result;
}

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
    size_t i = 0;

    // Options, up to the first word that is not one (or up to "--").
    for (; i < words.size(); ++i) {
        std::string_view word = words[i];
        if (word == "--") {
            ++i;
            break;
        }
        if (word.size() < 2 || word[0] != '-') break;

        COptionWord option = SplitOptionWord(word);
        // The value of --ticks, --png and --encoding is the rest of the word after "=",
        // or else the next word, whatever it looks like.
        auto takeValue = [&]() -> std::optional<std::string_view> {
            if (option.value) return option.value;
            if (i + 1 < words.size()) return words[++i];
            return std::nullopt;
        };

        if (option.name == "--help" || option.name == "-h") {
            if (option.value) return Failure("option " + std::string(option.name) + " takes no value");
            result.m_action = ECommandAction::Help;
            return result;
        }
        if (option.name == "--version") {
            if (option.value) return Failure("option --version takes no value");
            result.m_action = ECommandAction::Version;
            return result;
        }
        if (option.name == "--headless") {
            if (option.value) return Failure("option --headless takes no value");
            result.m_headless = true;
            continue;
        }
        if (option.name == "--check" || option.name == "--strict") {
            if (option.value) return Failure("option " + std::string(option.name) + " takes no value");
            (option.name == "--check" ? result.m_check : result.m_strict) = true;
            continue;
        }
        if (option.name == "--ticks") {
            std::optional<std::string_view> value = takeValue();
            if (!value) return Failure("option --ticks needs a number of steps");
            std::optional<int64_t> count = ParseCount(*value, kMaxTicks);
            if (!count) {
                return Failure("option --ticks needs a whole number from 1 to 2147483647, not '" +
                               ShownWord(*value) + "'");
            }
            result.m_ticks = *count;
            continue;
        }
        if (option.name == "--speed") {
            std::optional<std::string_view> value = takeValue();
            std::optional<int32_t> speed = value ? ParseSpeed(*value) : std::nullopt;
            if (!speed) {
                return Failure("option --speed needs a whole number from 1 to 1000 or 'max', not '" +
                               ShownWord(value.value_or("")) + "'");
            }
            result.m_speed = *speed;
            continue;
        }
        if (option.name == "--png") {
            std::optional<std::string_view> value = takeValue();
            if (!value || value->empty()) return Failure("option --png needs a file name");
            result.m_pngPath = std::string(*value);
            continue;
        }
        if (option.name == "--encoding") {
            std::optional<std::string_view> value = takeValue();
            if (!value) return Failure("option --encoding needs auto, cp932 or utf-8");
            std::optional<EEncodingChoice> choice = ParseEncodingName(*value);
            if (!choice) {
                return Failure("option --encoding needs auto, cp932 or utf-8, not '" + ShownWord(*value) +
                               "'");
            }
            result.m_encoding = *choice;
            continue;
        }
        return Failure("unknown option '" + ShownWord(word) + "'");
    }

    if (result.m_strict && !result.m_check) return Failure("option --strict needs --check");
    if (result.m_check) return TakeCheckedScripts(std::move(result), words, i);

    // The real-time window runs until the user closes it; a step count means
    // something only on the virtual clock. A headless run is as fast as it
    // can be already.
    if (result.HasTicks() && !result.m_headless && !result.HasSpeed())
        return Failure("option --ticks needs --headless or --speed");
    if (result.HasSpeed() && result.m_headless)
        return Failure("option --speed is for the window, not for --headless");

    // The script path, then the script's own words, untouched.
    if (i < words.size()) {
        result.m_sourcePath = std::string(words[i]);
        for (++i; i < words.size(); ++i) {
            result.m_args += words[i];
            result.m_args += ',';
        }
    }
    return result;
}

CCommandLine ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    return ParseCommandLine(words);
}

std::string UsageText() {
    return "Usage: quillpath [options] [--] [SCRIPT [WORD...]]\n"
           "       quillpath --check [--strict] [--encoding E] [--] [SCRIPT...]\n"
           "\n"
           "Runs SCRIPT (default: test.txt) and shows the path of its turtle in a window.\n"
           "Every WORD after SCRIPT is passed to the script's main, each followed by \",\".\n"
           "\n"
           "Options (they must come before SCRIPT):\n"
           "  --headless   run without a window, on a virtual clock: wait(n) returns at\n"
           "               once and the turtle takes one step per 10 ms of waiting\n"
           "  --speed N    run the window on the virtual clock of --headless, N times as\n"
           "               fast as real time (N from 1 to 1000, or max: as fast as it can)\n"
           "  --ticks N    with --headless or --speed: the run lasts N turtle steps (it\n"
           "               ends early if the N-th step comes while the script waits);\n"
           "               --headless then exits, the window stays open\n"
           "  --png FILE   on exit, write the last frame to FILE as a PNG image (after a\n"
           "               script error: the frame as it stood at the error)\n"
           "  --encoding E\n"
           "               how SCRIPT is read: auto (the default), cp932 or utf-8;\n"
           "               auto takes UTF-8 when the file starts with a byte-order\n"
           "               mark or is valid UTF-8 with non-ASCII bytes, else cp932\n"
           "  --check      run nothing: read every word after the options as a script,\n"
           "               and list its errors and likely mistakes, one line each\n"
           "               (FILE:LINE: error: TEXT or FILE:LINE: warning: TEXT)\n"
           "  --strict     with --check: warnings fail the check too\n"
           "  --help       show this help and exit\n"
           "  --version    show the version and exit\n"
           "  --           end of options: the next word is the script\n"
           "\n"
           "Exit codes: 0 normal end, 1 error in the script or lost output (also when\n"
           "the window is closed after an error), 2 bad command line or no display.\n"
           "With --check: 0 no error (with --strict: no warning either), 1 otherwise.\n";
}

std::string VersionText() {
    return std::string("quillpath ") + QP_VERSION + "\n";
}
