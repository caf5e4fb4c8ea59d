// bit_cast.h: std::bit_cast for emscripten's C++ library, which lacks it in
// the version Debian ships (3.1.6); the compiler has the builtin. The
// WebAssembly build includes this before every file (web/CMakeLists.txt), so
// that the core keeps the standard spelling.
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
