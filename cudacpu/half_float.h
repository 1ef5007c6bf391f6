// IEEE 754 binary16 conversions for 16-bit float texels.
#pragma once

#include <cstdint>

namespace cudacpu {

float half_bits_to_float(std::uint16_t bits);
// Rounds to nearest even; overflow gives infinity.
std::uint16_t float_to_half_bits(float value);

}  // namespace cudacpu
