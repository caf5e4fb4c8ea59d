// namemap.h: a hash map keyed by name bytes that can be searched with a
// string_view, so that looking a name up never builds a string.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct CNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <typename T>
using CNameMap = std::unordered_map<std::string, T, CNameHash, std::equal_to<>>;
