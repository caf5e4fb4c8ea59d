// uri.h: the file path an editor's "file:" URI names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// "file:///home/a/x%20y.qp" gives "/home/a/x y.qp"; any other scheme, or a
// malformed escape, gives nothing.
std::optional<std::string> PathOfFileUri(std::string_view uri);
