// fuzz_cmdline.cpp: the command line.
//
// The input is the program's words, separated by NUL bytes as in the
// process's argument block. Parsing never prints or exits; what it gives
// back must be consistent: an error has its one-line text, and main's
// argument string is made of whole words each followed by a comma.
#include <string_view>
#include <vector>

#include "exec/cmdline.h"
#include "fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string_view> words;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const size_t nul = rest.find('\0');
        words.push_back(rest.substr(0, nul));
        if (nul == std::string_view::npos) break;
        rest.remove_prefix(nul + 1);
    }
    const CCommandLine line = ParseCommandLine(words);
    if (line.m_action == ECommandAction::Error) {
        FUZZ_REQUIRE(!line.m_error.empty() && line.m_error.find('\n') == std::string::npos);
    } else {
        FUZZ_REQUIRE(line.m_ticks >= -1 && line.m_ticks <= kMaxTicks);
        FUZZ_REQUIRE(line.m_args.empty() || line.m_args.back() == ',');
    }
    return 0;
}
