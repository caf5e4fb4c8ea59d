// source.h: reading a script file and removing its comments.
#pragma once

#include <string>

#include "script/encoding.h"

// The whole file as bytes, cut at the first NUL. False when the file cannot be
// opened for reading (missing, a directory, no permission) or is 2 GiB or
// larger, which offsets cannot address; a stream (a pipe, a device) counts
// as that large as soon as it has delivered that many bytes. A FIFO without
// a writer reads as empty.
bool LoadSourceFile(const std::string& path, std::string& out);

// Removes every `//` comment outside double quotes, keeping its line feed;
// the text is stepped through by the rule of its encoding.
void StripLineComments(std::string& text, ETextEncoding encoding);

// A script's bytes as a run takes them, however they were read: up to the
// first NUL (where a script ends), its encoding decided by `choice`, a UTF-8
// byte-order mark removed. Returns the encoding.
ETextEncoding PrepareScriptBytes(std::string& bytes, EEncodingChoice choice);

// The script file as a run takes it: loaded, then PrepareScriptBytes.
// False when it cannot be read.
bool LoadScript(const std::string& path, EEncodingChoice choice, std::string& bytes, ETextEncoding& encoding);
