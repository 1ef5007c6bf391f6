#pragma once

#include <vector>

#include "assets/math_vector.h"

namespace talvoren {

// The sixteen RGB colours the false-colour view paints levels in, darkest level first.
extern const std::vector<math::float3> false_colour_palette;

// The palette flattened row by row (R, G, B): 48 floats, as the false-colour kernel uploads it.
std::vector<float> make_false_colour_values();

}  // namespace talvoren
