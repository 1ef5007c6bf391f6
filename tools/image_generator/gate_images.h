#pragma once

#include <vector>

#include "tools/image_generator/image_job.h"

namespace talvoren::image_generator {

// The gate masks and perforation strips of the seven formats, set after set in the catalogue's
// construction order. Gates are straight alpha: opaque outside the opening, clear inside.
std::vector<ImageJob> gate_family_jobs();

}  // namespace talvoren::image_generator
