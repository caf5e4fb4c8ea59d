// lsp_stdio.h: quillpath --lsp: the language server on standard input and
// output.
#pragma once

#include "exec/cmdline.h"

// Serves until the editor sends exit or closes standard input; returns the
// exit code (0 after shutdown and exit, else 1).
int RunLanguageServer(const CCommandLine& options);
