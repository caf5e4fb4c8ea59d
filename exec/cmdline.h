// cmdline.h: turning the program's command line into run options.
//
// Options come first; the first word that is not an option is the script
// path, and every word after it belongs to the script: it goes unchanged into
// main's argument string, each word followed by ",", even when it looks like
// an option. "--" ends the options, so a script whose name starts with "-"
// can still be named. Parsing prints nothing and never exits: the caller
// decides what to do with help, version and errors.
//
// The options themselves are rows of one table (options.h); each stores into
// its field of CCommandLine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/encoding.h"
#include "script/messages.h"

// What the command line asks the program to do.
enum class ECommandAction {
    Run,      // run the script
    Help,     // print the usage to stdout, exit 0
    Version,  // print "quillpath <version>" to stdout, exit 0
    Error,    // print m_error to stderr, exit 2
};

// --gif-every: the default, a frame every 20 ms as the window shows them, and
// the largest, a frame every 10 s.
inline constexpr int32_t kDefaultGifEvery = 2;
inline constexpr int32_t kMaxGifEvery = 1000;

struct CCommandLine {
    ECommandAction m_action = ECommandAction::Run;
    std::string m_error;  // one line, without line feed, for ECommandAction::Error

    bool m_headless = false;
    int64_t m_ticks = -1;  // --ticks N; -1 when not given
    int32_t m_speed = -1;  // --speed: 1 to kMaxSpeed, or kFullSpeed; -1 when not given
    std::string m_pngPath;  // --png FILE; empty when not given
    std::string m_gifPath;  // --gif FILE; empty when not given
    int32_t m_gifEvery = kDefaultGifEvery;  // --gif-every N
    std::string m_svgPath;  // --svg FILE; empty when not given
    bool m_svgMarker = false;     // --svg-marker: --svg draws the turtle's marker too
    std::string m_svgPixelsPath;  // --svg-pixels FILE; empty when not given
    EEncodingChoice m_encoding = EEncodingChoice::Auto;  // --encoding
    bool m_check = false;   // --check: look the scripts over, run nothing
    bool m_strict = false;  // --strict: with --check, warnings fail too
    bool m_lsp = false;     // --lsp: a language server on standard input and output
    ELanguage m_language = ELanguage::Japanese;  // --lang, else QUILLPATH_LANG
    bool m_languageGiven = false;                // --lang was given: it wins over QUILLPATH_LANG
    bool m_watch = false;   // --watch: run again whenever the script is saved
    std::string m_tracePath;  // --trace FILE; empty when not given
    int64_t m_statements = -1;  // --statements K; -1 when not given

    std::string m_sourcePath = "test.txt";
    std::string m_args;  // main's argument string: each word followed by ","
    // With --check every word after the options is a script to check.
    std::vector<std::string> m_checkPaths;

    bool HasTicks() const { return m_ticks >= 0; }
    // Whether a picture of the run is to be written (--png, --gif, --svg,
    // --svg-pixels).
    bool WantsPicture() const {
        return !m_pngPath.empty() || !m_gifPath.empty() || !m_svgPath.empty() || !m_svgPixelsPath.empty();
    }
    bool HasSpeed() const { return m_speed >= 0; }
    bool HasStatements() const { return m_statements >= 0; }
    // Whether the run must count its statements (--trace, --statements).
    bool CountsStatements() const { return HasStatements() || !m_tracePath.empty(); }
};

// Exit code for a command line the program cannot use.
inline constexpr int kExitUsage = 2;

// The largest --ticks count: the run's steps are counted in 32 bits.
inline constexpr int64_t kMaxTicks = 2147483647;

// The largest --statements count.
inline constexpr int64_t kMaxStatements = 9999999999;

// --speed max, and the largest factor over real time.
inline constexpr int32_t kFullSpeed = 0;
inline constexpr int32_t kMaxSpeed = 1000;

// `words` excludes the program name (argv[0]).
CCommandLine ParseCommandLine(const std::vector<std::string_view>& words);
CCommandLine ParseCommandLine(int argc, const char* const* argv);

// QUILLPATH_LANG's value `variable` (null when unset) chooses the language
// of the messages when --lang did not: "en" for English, "ja" for Japanese;
// any other value is ignored, since the environment is no place for an error.
void ApplyLanguageVariable(CCommandLine& line, const char* variable);

// A word as a message quotes it: control bytes written as \xNN, so that the
// message stays one line and cannot send escape sequences to the terminal.
std::string ShownWord(std::string_view word);

// The text --help prints, ending in a line feed.
std::string UsageText();

// The text --version prints, ending in a line feed.
std::string VersionText();
