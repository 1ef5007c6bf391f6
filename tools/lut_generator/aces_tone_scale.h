#pragma once

namespace talvoren::lut_generator {

// The ACES segmented quadratic B-spline tone scales in log10-log10 space.
// RRT: scene exposure to output-referred luminance (OCES).
double rrt_tone_scale(double x);
double rrt_tone_scale_inverse(double y);
// 48-nit ODT: OCES to display luminance in cd/m^2 (0.02 black, 48 white).
double odt_tone_scale(double x);
double odt_tone_scale_inverse(double y);

}  // namespace talvoren::lut_generator
