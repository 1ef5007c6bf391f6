#pragma once

#include "tools/lut_generator/colour_matrix.h"

namespace talvoren::lut_generator {

// The ACES 1.x output transform for a Rec.709 display (RRT and the 100-nit dim-surround ODT):
// ACES2065-1 (AP0) linear to BT.1886 display code values, and back.
Vec3 rec709_display_from_aces(const Vec3& aces);
Vec3 aces_from_rec709_display(const Vec3& display);

}  // namespace talvoren::lut_generator
