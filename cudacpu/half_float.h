// IEEE 754 binary16 conversions for 16-bit float texels.
#pragma once

#include <cstdint>

namespace cudacpu {

float half_bits_to_float(std::uint16_t bits);
// Rounds to nearest even. A finite value past the half range gives the largest half of its sign,
// as half-stored texels keep it; infinities and NaN stay what they are.
std::uint16_t float_to_half_bits(float value);

}  // namespace cudacpu
