/*
 * Picks one of four resampling kernels by mode at construction; everything after that is the
 * base's work.
 */
#include "kernels/core/resample_kernel.h"

#include <array>
#include <stdexcept>

namespace talvoren {

namespace {

const std::string& kernel_name_of(int mode) {
    static const std::array<std::string, 4> names = {"kernel_bilinear", "kernel_bicubic",
                                                     "kernel_smooth_bicubic", "kernel_box_average"};
    // Valid modes are 0 to 3: 2 gives kernel_smooth_bicubic, while -1 and 4 throw.
    if (mode < 0 || mode >= static_cast<int>(names.size())) {
        throw std::out_of_range("Resample mode " + std::to_string(mode) + " does not exist");
    }
    return names[static_cast<std::size_t>(mode)];
}

}  // namespace

// The name is resolved before the base is constructed, so a bad mode leaves no kernel object.
ResampleKernel::ResampleKernel(const void* command_queue, const Texture& source,
                               const Texture& destination, int mode, bool wait_until_completed,
                               const std::string& library_path)
    : Kernel(command_queue, kernel_name_of(mode), source, destination, wait_until_completed,
             library_path) {}

}  // namespace talvoren
