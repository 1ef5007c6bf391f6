#pragma once

#include "kernels/core/kernel.h"

namespace talvoren {

// Fills the destination from the source ("kernel_talvoren_pass"): each destination pixel takes
// the source sampled at the same normalised position, so equal sizes copy exactly and a smaller
// destination gets a filtered reduction. Float textures only (either float format). Its
// arguments are the base's (Kernel::Args).
class PassKernel : public Kernel {
  public:
    PassKernel(const void* command_queue, const Texture& source, const Texture& destination,
               bool wait_until_completed, const std::string& library_path);
};

}  // namespace talvoren
