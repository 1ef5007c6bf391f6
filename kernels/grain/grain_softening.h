#pragma once

#include "kernels/core/kernel.h"

namespace talvoren {

// Softens the frame to the film's resolution before grain is laid on it: an OpticalResolution
// of `radius` (default channel options, edge mode 0) for `resolution_type` 0, a Gaussian
// FastBlur otherwise. Built on the owner's command queue, wait flag and module, run once from
// source into destination and released.
void soften_for_grain(const Kernel& owner, int resolution_type, float radius, const Texture& source,
                      const Texture& destination);

}  // namespace talvoren
