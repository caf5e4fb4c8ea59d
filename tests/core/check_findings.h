// check_findings.h: the checker's findings as --check prints them, without
// the file name, and a table of scripts with the findings each must give;
// shared by the checker's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "exec/check.h"

namespace qptest {

inline std::string Findings(std::string_view script) {
    std::string out;
    for (const CDiagnostic& d : CheckScriptText(std::string(script), ETextEncoding::Cp932)) {
        out += std::to_string(d.line);
        out += d.severity == ESeverity::Error ? ": error: " : ": warning: ";
        out += d.text + "\n";
    }
    return out;
}

struct CCheckCase {
    const char* name;
    std::string_view script;
    std::string findings;
};

inline void ExpectFindings(const std::vector<CCheckCase>& cases) {
    for (const CCheckCase& c : cases) EXPECT_EQ(Findings(c.script), c.findings) << c.name;
}

}  // namespace qptest
