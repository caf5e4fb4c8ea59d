// snapshot.h: the frame saved with Ctrl+S, next to the script.
//
// The picture is named after the script: NAME.png for the script NAME.txt
// (any extension, or none), then NAME-2.png, NAME-3.png and on, so that a
// picture saved before is never replaced. It is written the way --png writes
// (png.h): complete or not at all.
#pragma once

#include <optional>
#include <string>

#include "model/canvas.h"

// The first of NAME.png, NAME-2.png, ... beside `scriptPath` that does not
// exist yet (not even as a broken link).
std::string FreeSnapshotPath(const std::string& scriptPath);

// Saves `frame` under FreeSnapshotPath; the path it was saved under, or
// nothing after the failure's line on standard error.
std::optional<std::string> SaveSnapshot(const CPixelBuffer& frame, const std::string& scriptPath);
