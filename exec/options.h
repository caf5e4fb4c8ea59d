// options.h: the program's options, one row each.
//
// Parsing, the --help text and the checks of options that do not go together
// all read this one table, so an option is added in one place: a row here and
// its field in CCommandLine (cmdline.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "exec/cmdline.h"

// What an option does with the word after it.
enum class EOptionValue {
    None,         // a flag: "--name=value" is refused
    Required,     // the rest of the word after "=", or else the next word
    EndsOptions,  // "--": the next word is the script
};

// Stores the option in the command line. The value is empty only when the
// command line ended before it. On a value that will not do, gives the end
// of the message, after "option NAME ", and leaves the command line as it was.
using COptionStore = std::optional<std::string> (*)(CCommandLine& line,
                                                    std::optional<std::string_view> value);

struct COptionRow {
    std::string_view name;   // "--ticks"
    std::string_view alias = {};  // another spelling ("-h"), left out of the help
    EOptionValue value;
    COptionStore store = nullptr;  // none for "--"
    std::string_view usage;  // as the help shows it: "--ticks N"
    std::string_view help;   // the help's lines for it, without indent, '\n' between them

    // What else the option asks of the command line, as option names
    // separated by blanks. `needsOneOf`: one of them must be given too.
    // `refuses`: none of them may be given; the message then says
    // "option NAME <refusal> OTHER", naming the first one given.
    std::string_view needsOneOf = {};
    std::string_view refuses = {};
    std::string_view refusal = {};
};

// Every option, in the order the help lists them.
std::span<const COptionRow> OptionTable();

// The row of `name` (a name or an alias, without any "=value"); null when
// there is none.
const COptionRow* FindOption(std::string_view name);
