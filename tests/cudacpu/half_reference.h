// What a float stored as a half must give: the toolkit's own conversion (round to nearest even)
// of the value a half can hold, finite values past the half range taken as its largest value.
#pragma once

#include <cuda_fp16.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace talvoren::test {

inline unsigned short stored_half_bits(float value) {
    const float held = std::isfinite(value) ? std::clamp(value, -65504.0f, 65504.0f) : value;
    return __half_as_ushort(__float2half_rn(held));
}

// Literal cases around the ends of the half range.
struct HalfCase {
    float value;
    unsigned short bits;
};
inline constexpr HalfCase range_end_cases[] = {
    {60000.0f, 0x7b53}, {65504.0f, 0x7bff}, {65519.99f, 0x7bff}, {65520.0f, 0x7bff},
    {70000.0f, 0x7bff}, {1e9f, 0x7bff},     {FLT_MAX, 0x7bff},   {-70000.0f, 0xfbff},
    {-FLT_MAX, 0xfbff}, {INFINITY, 0x7c00}, {-INFINITY, 0xfc00}, {NAN, 0x7fff},
    {0x1p-24f, 0x0001}, {-0.0f, 0x8000},
};

}  // namespace talvoren::test
