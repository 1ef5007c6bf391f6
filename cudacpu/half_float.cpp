/*
 * Converts between floats and half-precision bits by taking sign, exponent and mantissa apart.
 * Going down, the magnitude is tested for infinity or NaN, then too large, then denormal, so the
 * final shift only sees values in the normal half range.
 */
#include "cudacpu/half_float.h"

#include <cmath>
#include <cstring>

namespace cudacpu {

float half_bits_to_float(std::uint16_t bits) {
    const bool negative = (bits & 0x8000u) != 0;
    const int exponent = (bits >> 10) & 0x1f;
    const int mantissa = bits & 0x3ff;
    float magnitude;
    if (exponent == 0) {
        // Denormals have no implicit leading bit and count in steps of 2^-24.
        magnitude = std::ldexp(static_cast<float>(mantissa), -24);
    } else if (exponent == 31) {
        magnitude = mantissa == 0 ? INFINITY : NAN;
    } else {
        magnitude = std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
    }
    return negative ? -magnitude : magnitude;
}

std::uint16_t float_to_half_bits(float value) {
    std::uint32_t f;
    std::memcpy(&f, &value, sizeof f);
    const std::uint32_t sign = (f >> 16) & 0x8000u;
    const std::uint32_t abs = f & 0x7fffffffu;
    if (abs >= 0x7f800000u) {  // infinity or NaN
        return static_cast<std::uint16_t>(sign | 0x7c00u | (abs > 0x7f800000u ? 0x200u : 0u));
    }
    if (abs >= 0x477ff000u) {  // rounds past the largest half, which it then becomes
        return static_cast<std::uint16_t>(sign | 0x7bffu);
    }
    if (abs < 0x38800000u) {  // below the smallest normal half: denormal or zero
        // Rounding up to 1024 gives 0x400, which is already the smallest normal half.
        const float scaled = std::nearbyint(std::ldexp(std::fabs(value), 24));
        return static_cast<std::uint16_t>(sign | static_cast<std::uint32_t>(scaled));
    }
    const std::uint32_t mantissa = abs & 0x7fffffu;
    // Rebiases the exponent: 1.0 has 127, giving 15 and the bits 0x3c00.
    std::uint32_t half = ((abs >> 23) - 112) << 10 | (mantissa >> 13);
    const std::uint32_t rest = mantissa & 0x1fffu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u) != 0)) {
        // A carry out of the mantissa moves into the exponent: 0x3fff becomes 0x4000, or 2.0.
        ++half;
    }
    return static_cast<std::uint16_t>(sign | half);
}

}  // namespace cudacpu
