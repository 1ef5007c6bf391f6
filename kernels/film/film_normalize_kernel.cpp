/*
 * Hands the normalising pass its one setting, the flag chosen at construction; source and
 * destination go to the base class, and a different flag needs a new kernel.
 */
#include "kernels/film/film_normalize_kernel.h"

namespace talvoren {

FilmNormalizeKernel::FilmNormalizeKernel(const void* command_queue, const Texture& source,
                                         const Texture& destination, bool per_channel,
                                         bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_talvoren_clut_normalize", source, destination,
             wait_until_completed, library_path),
      per_channel_(per_channel) {}

void FilmNormalizeKernel::setup(CommandEncoder& encoder) {
    encoder.set(per_channel_, Args::per_channel);
}

}  // namespace talvoren
