// streams.h: standard output and standard error, never lost in silence.
//
// A run whose output could not be written has failed, whatever the script
// did: the output is what the user ran it for. Both streams are flushed and
// checked after every line the script prints and when the program ends; a
// failure is told on standard error, where that still works, and the program
// ends with exit code 1.
#pragma once

#include <string_view>

#include "exec/host.h"

// Makes sure descriptors 0, 1 and 2 are open before the program opens any
// file. A stream the program was started without gets a read-only /dev/null,
// on which every write fails: lost output is noticed, instead of landing in
// whatever file (a picture, the display connection) would otherwise take the
// free number.
void OccupyClosedStandardStreams();

// Flushes both streams and returns the exit code to end with: `exitCode`, or
// 1 in place of 0 when either stream has lost output.
int ExitCodeAfterFlush(int exitCode);

// Writes to standard output, remembering why a write failed for the report
// at the next flush.
void WriteStandardOutput(std::string_view bytes);

// Flushes standard output after a line of the script's output; when the line
// was lost, ends the process with exit code 1.
void FlushScriptOutput();

// The script's output in the program: standard output, checked after every
// line with FlushScriptOutput. One object for the process.
COutputSink& CheckedStandardOutput();
