#pragma once

#include <vector>

#include "tools/image_generator/image_job.h"

namespace talvoren::image_generator {

// The film-damage patches, 8-bit RGB: the dust, hairs and scratches sets one after another, each
// in its runs' order. Black is no damage; the luminance is the damage's coverage and a faint tint
// per image gives it a colour.
std::vector<ImageJob> damage_family_jobs();

}  // namespace talvoren::image_generator
