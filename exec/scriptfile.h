// scriptfile.h: reading the script a program runs, apart from running it.
//
// A program that writes a picture of the run must know whether anything ran
// at all: a script that cannot be read gives its error and no picture, while
// a script that fails on a line leaves the frame as it stood at the error.
#pragma once

#include <optional>
#include <string>

#include "script/encoding.h"
#include "script/fatal.h"

struct CScriptFile {
    std::string bytes;
    ETextEncoding encoding = ETextEncoding::Cp932;
};

// The script at `path`, its encoding chosen by `choice`; empty when it
// cannot be read.
std::optional<CScriptFile> ReadScriptFile(const std::string& path, EEncodingChoice choice);

// The report of a script that cannot be read: it names no line.
CScriptError UnreadableScriptError();
