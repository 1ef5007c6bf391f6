#pragma once

#include "kernels/core/kernel.h"

namespace talvoren {

// Resamples the source to the destination's size with one of four filters. Float textures only.
// The four kernels take the base's arguments (Kernel::Args).
class ResampleKernel : public Kernel {
  public:
    enum Mode : int {
        bilinear = 0,        // "kernel_bilinear"
        bicubic = 1,         // "kernel_bicubic"
        smooth_bicubic = 2,  // "kernel_smooth_bicubic"
        box_average = 3,     // "kernel_box_average": the mean of the source pixels each
                             // destination pixel covers (the bloom path's reduction)
    };

    // Throws std::out_of_range for a mode outside 0 to 3; nothing is looked up then.
    ResampleKernel(const void* command_queue, const Texture& source, const Texture& destination,
                   int mode, bool wait_until_completed, const std::string& library_path);
};

}  // namespace talvoren
