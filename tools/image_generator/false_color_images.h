#pragma once

#include <vector>

#include "tools/image_generator/image_job.h"

namespace talvoren::image_generator {

// The false-colour view's two pictures, 3840 x 2160 8-bit RGBA, rows from the top: the grey
// ramp ("falsecolor_gradient") and the labelled scale beside it ("falsecolor_scale").
std::vector<ImageJob> false_color_family_jobs();

}  // namespace talvoren::image_generator
