// numconv.h: the language's integer conversion.
//
// Wherever a value is used as an integer it is truncated toward zero to a
// signed 32-bit integer. Values outside that range and NaN give INT32_MIN,
// the one defined result scripts see for them (a NaN wait counts as none,
// an out-of-range pen value reads as down); the check comes first so the
// conversion itself never has undefined behaviour.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline int32_t TruncateToInt32(double v) {
#if defined(__SSE2__)
    // The processor's truncating conversion gives exactly this, INT32_MIN
    // for NaN and out-of-range values included, in one instruction; values
    // are converted on every integer-mode operation.
    return _mm_cvttsd_si32(_mm_set_sd(v));
#else
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int32_t>(v);
    return INT32_MIN;
#endif
}

// 32-bit two's complement arithmetic, computed in 64 bits and wrapped.
inline int32_t WrapInt32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
