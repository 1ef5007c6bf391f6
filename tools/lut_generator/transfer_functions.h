#pragma once

namespace talvoren::lut_generator {

// The largest finite half float: linear values are clamped to what the tables can carry.
inline constexpr double half_max = 65504.0;

// ACEScct (Academy S-2016-001).
double acescct_from_linear(double linear);
double linear_from_acescct(double encoded);

// DaVinci Intermediate.
double davinci_intermediate_from_linear(double linear);
double linear_from_davinci_intermediate(double encoded);

// Kodak Cineon printing-density code values scaled to 0..1 (black 95, white 685 of 1023,
// 0.002 density per code, negative gamma 0.6). Linear 0 is the black code, 1 the white code.
double cineon_from_linear(double linear);
double linear_from_cineon(double encoded);

// BT.1886 with a zero black level and gamma 2.4: the display encoding of the working space.
double display_from_linear(double linear);
double linear_from_display(double encoded);

}  // namespace talvoren::lut_generator
