#pragma once

#include <cstddef>
#include <vector>

#include "assets/math_vector.h"

// The reference colours of the three colour charts the colour checker offers. Each patch holds
// its CIE L*a*b* colour (x = L*, y = a*, z = b*); rows run from the chart's top row down,
// patches from left to right.
//
// The 24-patch chart is given in full. Of the two larger charts only some rows are given; the
// rest of their patches are generated at build time by tools/chart_generator within the charts'
// own rules (the frame bands of the 140-patch chart, its inner patches close to the 96-patch
// chart's). They are generated, not measured.

namespace talvoren {

using ColourChart = std::vector<std::vector<math::float3>>;

extern const ColourChart colour_chart_sg140;  // chart 0: 10 rows of 14
extern const ColourChart colour_chart_sg96;   // chart 1: 8 rows of 12
extern const ColourChart colour_chart_cc24;   // chart 2: 4 rows of 6

inline constexpr std::size_t colour_chart_count = 3;

// The chart of that index as the colour checker numbers them; null for any other index.
const ColourChart* colour_chart(std::size_t index);

}  // namespace talvoren
