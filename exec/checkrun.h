// checkrun.h: quillpath --check: the checker run over the scripts of the
// command line, with its findings on standard output.
#pragma once

#include <string>

#include "exec/check.h"
#include "exec/cmdline.h"

// Checks every script of `options` and writes one line per finding to
// standard output: "FILE:LINE: error: TEXT" or "FILE:LINE: warning: TEXT",
// FILE as the command line named it. Returns the exit code: 1 when a script
// has an error (or, with --strict, a warning), else 0.
int RunCheck(const CCommandLine& options);

// One finding as --check prints it, line feed included: "FILE:LINE: error:
// TEXT", or "FILE: error: TEXT" for a finding about the whole file.
std::string FindingLine(const std::string& shownPath, const CDiagnostic& d);
