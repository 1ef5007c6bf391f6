/*
 * Holds two levels and binds them at each launch, leaving the textures and the launch itself to
 * the base kernel. Levels set between launches therefore take effect at the next one, on the same
 * instance.
 */
#include "kernels/post/clipping_colors_kernel.h"

namespace talvoren {

ClippingColorsKernel::ClippingColorsKernel(const void* command_queue, Options options,
                                           const Texture& source, const Texture& destination,
                                           bool wait_until_completed,
                                           const std::string& library_path)
    : Kernel(command_queue, "kernel_clipping_colors", source, destination, wait_until_completed,
             library_path),
      options_(options) {}

ClippingColorsKernel::ClippingColorsKernel(const void* command_queue, const Texture& source,
                                           const Texture& destination, bool wait_until_completed,
                                           const std::string& library_path)
    : ClippingColorsKernel(command_queue, Options{}, source, destination, wait_until_completed,
                           library_path) {}

ClippingColorsKernel::~ClippingColorsKernel() = default;

// Replaces both levels at once: to change one, pass the present value of the other too, or it
// falls back to its default.
void ClippingColorsKernel::set_options(Options options) {
    options_ = options;
}

// The levels follow the two textures in Args, low at index 2 and high at 3.
void ClippingColorsKernel::setup(CommandEncoder& encoder) {
    encoder.set(options_.low, Args::low);
    encoder.set(options_.high, Args::high);
}

}  // namespace talvoren
