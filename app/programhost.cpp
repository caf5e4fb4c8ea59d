// programhost.cpp: the checked end of a line of the script's output.
#include "app/programhost.h"

#include <cstdio>

#include "app/streams.h"

void CProgramHost::EndLine() {
    std::fputc('\n', stdout);
    FlushScriptOutput();
}
