// options.cpp: the table of the program's options and the parsers of their
// values.
#include "exec/options.h"

#include <array>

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

std::string Quoted(std::optional<std::string_view> value) {
    std::string quoted(1, '\'');
    quoted += ShownWord(value.value_or(""));
    quoted += '\'';
    return quoted;
}

template <ECommandAction kAction>
std::optional<std::string> StoreAction(CCommandLine& line, std::optional<std::string_view>) {
    line.m_action = kAction;
    return std::nullopt;
}

template <bool CCommandLine::*kField>
std::optional<std::string> StoreFlag(CCommandLine& line, std::optional<std::string_view>) {
    line.*kField = true;
    return std::nullopt;
}

// A file the program writes; any name but the empty one.
template <std::string CCommandLine::*kField>
std::optional<std::string> StoreFileName(CCommandLine& line, std::optional<std::string_view> value) {
    if (!value || value->empty()) return "needs a file name";
    line.*kField = std::string(*value);
    return std::nullopt;
}

std::optional<std::string> StoreTicks(CCommandLine& line, std::optional<std::string_view> value) {
    if (!value) return "needs a number of steps";
    const std::optional<int64_t> count = ParseCount(*value, kMaxTicks);
    if (!count) return "needs a whole number from 1 to 2147483647, not " + Quoted(value);
    line.m_ticks = *count;
    return std::nullopt;
}

std::optional<std::string> StoreStatements(CCommandLine& line, std::optional<std::string_view> value) {
    if (!value) return "needs a number of statements";
    const std::optional<int64_t> count = ParseCount(*value, kMaxStatements);
    if (!count) return "needs a whole number from 1 to 9999999999, not " + Quoted(value);
    line.m_statements = *count;
    return std::nullopt;
}

std::optional<std::string> StoreSpeed(CCommandLine& line, std::optional<std::string_view> value) {
    const std::optional<int32_t> speed = value ? ParseSpeed(*value) : std::nullopt;
    if (!speed) return "needs a whole number from 1 to 1000 or 'max', not " + Quoted(value);
    line.m_speed = *speed;
    return std::nullopt;
}

std::optional<std::string> StoreGifEvery(CCommandLine& line, std::optional<std::string_view> value) {
    const std::optional<int64_t> every = value ? ParseCount(*value, kMaxGifEvery) : std::nullopt;
    if (!every) return "needs a whole number from 1 to 1000, not " + Quoted(value);
    line.m_gifEvery = static_cast<int32_t>(*every);
    return std::nullopt;
}

std::optional<std::string> StoreEncoding(CCommandLine& line, std::optional<std::string_view> value) {
    constexpr std::string_view kNeeds = "needs auto, cp932 or utf-8";
    if (!value) return std::string(kNeeds);
    const std::optional<EEncodingChoice> choice = ParseEncodingName(*value);
    if (!choice) return std::string(kNeeds) + ", not " + Quoted(value);
    line.m_encoding = *choice;
    return std::nullopt;
}

std::optional<std::string> StoreLanguage(CCommandLine& line, std::optional<std::string_view> value) {
    constexpr std::string_view kNeeds = "needs en or ja";
    if (value == "en") line.m_language = ELanguage::English;
    else if (value == "ja") line.m_language = ELanguage::Japanese;
    else if (!value) return std::string(kNeeds);
    else return std::string(kNeeds) + ", not " + Quoted(value);
    line.m_languageGiven = true;
    return std::nullopt;
}

using enum EOptionValue;

const std::array kOptions = {
    COptionRow{.name = "--headless", .value = None, .store = StoreFlag<&CCommandLine::m_headless>,
               .usage = "--headless",
               .help = "run without a window, on a virtual clock: wait(n) returns at\n"
                       "once and the turtle takes one step per 10 ms of waiting"},
    // A headless run is as fast as it can be already.
    COptionRow{.name = "--speed", .value = Required, .store = StoreSpeed, .usage = "--speed N",
               .help = "run the window on the virtual clock of --headless, N times as\n"
                       "fast as real time (N from 1 to 1000, or max: as fast as it can)",
               .refuses = "--headless", .refusal = "is for the window, not for"},
    // The real-time window runs until the user closes it; a step count means
    // something only on the virtual clock.
    COptionRow{.name = "--ticks", .value = Required, .store = StoreTicks, .usage = "--ticks N",
               .help = "with --headless or --speed: the run lasts N turtle steps (it\n"
                       "ends early if the N-th step comes while the script waits);\n"
                       "--headless then exits, the window stays open",
               .needsOneOf = "--headless --speed"},
    // Both count the statements as they run, which only the headless run
    // does.
    COptionRow{.name = "--trace", .value = Required, .store = StoreFileName<&CCommandLine::m_tracePath>,
               .usage = "--trace FILE",
               .help = "with --headless: write a line to FILE for each statement as it\n"
                       "runs: its number (from 1), its line and the virtual milliseconds\n"
                       "when it ran, separated by tabs",
               .needsOneOf = "--headless"},
    COptionRow{.name = "--statements", .value = Required, .store = StoreStatements, .usage = "--statements K",
               .help = "with --headless: the run ends where statement K+1 would begin,\n"
                       "after any wait statement K asked for (at main's end if sooner)",
               .needsOneOf = "--headless"},
    COptionRow{.name = "--png", .value = Required, .store = StoreFileName<&CCommandLine::m_pngPath>,
               .usage = "--png FILE",
               .help = "on exit, write the last frame to FILE as a PNG image (after a\n"
                       "script error: the frame as it stood at the error)"},
    // The animation is of the run's steps on the virtual clock, so that the
    // window and a headless run make the same file.
    COptionRow{.name = "--gif", .value = Required, .store = StoreFileName<&CCommandLine::m_gifPath>,
               .usage = "--gif FILE",
               .help = "with --headless or --speed: write the run to FILE as an\n"
                       "animated GIF that plays at the window's speed, the last frame\n"
                       "held for 2 s (after a script error: up to the error)",
               .needsOneOf = "--headless --speed"},
    COptionRow{.name = "--gif-every", .value = Required, .store = StoreGifEvery, .usage = "--gif-every N",
               .help = "with --gif: a frame every N turtle steps (1 to 1000, default 2)",
               .needsOneOf = "--gif"},
    // Lines that scale and that a pen plotter can draw; the marker is not
    // part of the drawing, and a plotter would draw it as a circle.
    COptionRow{.name = "--svg", .value = Required, .store = StoreFileName<&CCommandLine::m_svgPath>,
               .usage = "--svg FILE",
               .help = "on exit, write the drawing to FILE as an SVG picture: each\n"
                       "pen-down stretch one line through the turtle's positions, 2\n"
                       "pixels wide (after a script error: as it stood at the error)"},
    COptionRow{.name = "--svg-marker", .value = None, .store = StoreFlag<&CCommandLine::m_svgMarker>,
               .usage = "--svg-marker", .help = "with --svg: draw the turtle's marker and heading line too",
               .needsOneOf = "--svg"},
    COptionRow{.name = "--svg-pixels", .value = Required,
               .store = StoreFileName<&CCommandLine::m_svgPixelsPath>, .usage = "--svg-pixels FILE",
               .help = "on exit, write the last frame to FILE as an SVG picture of\n"
                       "the exact pixels: the trail's 2 x 2 squares, the marker and\n"
                       "its heading line"},
    // The window stays open across runs, so it has a file to watch; a
    // headless run ends with its one run.
    COptionRow{.name = "--watch", .value = None, .store = StoreFlag<&CCommandLine::m_watch>,
               .usage = "--watch",
               .help = "run the script again, in the same window, whenever its file is\n"
                       "saved; a script error leaves the window open",
               .refuses = "--headless", .refusal = "is for the window, not for"},
    // The menu entry names the spiral example here and the script the file
    // manager opens after it: started from the menu, it has no script word.
    COptionRow{.name = "--default-script", .value = Required,
               .store = StoreFileName<&CCommandLine::m_sourcePath>, .usage = "--default-script FILE",
               .help = "the script to run when no SCRIPT is named (instead of test.txt)"},
    COptionRow{.name = "--encoding", .value = Required, .store = StoreEncoding, .usage = "--encoding E",
               .help = "how SCRIPT is read: auto (the default), cp932 or utf-8;\n"
                       "auto takes UTF-8 when the file starts with a byte-order\n"
                       "mark or is valid UTF-8 with non-ASCII bytes, else cp932"},
    COptionRow{.name = "--lang", .value = Required, .store = StoreLanguage, .usage = "--lang L",
               .help = "the language of the script's error messages: ja (the default)\n"
                       "or en; in English an error names the script file\n"
                       "(FILE:LINE: error: TEXT). Also QUILLPATH_LANG=en; --lang wins"},
    // --check runs nothing, so the options about running, the window and its
    // picture mean nothing with it; they are refused rather than ignored,
    // since whoever wrote them expected something that will not happen.
    COptionRow{.name = "--check", .value = None, .store = StoreFlag<&CCommandLine::m_check>,
               .usage = "--check",
               .help = "run nothing: read every word after the options as a script,\n"
                       "and list its errors and likely mistakes, one line each\n"
                       "(FILE:LINE: error: TEXT or FILE:LINE: warning: TEXT)",
               .refuses = "--headless --ticks --speed --png --gif --svg --svg-marker --svg-pixels --watch --trace --statements",
               .refusal = "runs nothing and does not go with"},
    // The server reads its scripts from the editor, so every option about
    // a script of the command line or its run means nothing with it.
    COptionRow{.name = "--lsp", .value = None, .store = StoreFlag<&CCommandLine::m_lsp>, .usage = "--lsp",
               .help = "run nothing: serve editors over standard input and output\n"
                       "(the Language Server Protocol): the checker's findings as\n"
                       "you type, hover, go to definition, references, completion",
               .refuses = "--headless --ticks --speed --png --gif --svg --watch --check",
               .refusal = "serves editors and does not go with"},
    COptionRow{.name = "--strict", .value = None, .store = StoreFlag<&CCommandLine::m_strict>,
               .usage = "--strict", .help = "with --check: warnings fail the check too",
               .needsOneOf = "--check"},
    COptionRow{.name = "--help", .alias = "-h", .value = None, .store = StoreAction<ECommandAction::Help>,
               .usage = "--help", .help = "show this help and exit"},
    COptionRow{.name = "--version", .value = None, .store = StoreAction<ECommandAction::Version>,
               .usage = "--version", .help = "show the version and exit"},
    COptionRow{.name = "--", .value = EndsOptions, .usage = "--",
               .help = "end of options: the next word is the script"},
};

}  // namespace

std::span<const COptionRow> OptionTable() { return kOptions; }

const COptionRow* FindOption(std::string_view name) {
    for (const COptionRow& row : kOptions) {
        if (row.name == name || (!row.alias.empty() && row.alias == name)) return &row;
    }
    return nullptr;
}
