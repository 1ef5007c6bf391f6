/*
 * Only names the kernel; argument binding and launch size come from the base, so no setup()
 * override is needed.
 */
#include "kernels/core/pass_kernel.h"

namespace talvoren {

PassKernel::PassKernel(const void* command_queue, const Texture& source, const Texture& destination,
                       bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_talvoren_pass", source, destination, wait_until_completed,
             library_path) {}

}  // namespace talvoren
