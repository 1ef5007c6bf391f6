/*
 * Binds an overlay and an offset chosen by the caller. Both are taken at construction and have no
 * setter here, so another picture or position takes a new instance.
 */
#include "kernels/overscan/viewport_overlay_kernel.h"

namespace talvoren {

ViewportOverlayKernel::ViewportOverlayKernel(const void* command_queue, const Texture& source,
                                             const Texture& destination, const Texture& overlay,
                                             CommandEncoder::vector<float, 2> offset,
                                             bool wait_until_completed,
                                             const std::string& library_path)
    : Kernel(command_queue, "kernel_talvoren_viewport_overlay", source, destination,
             wait_until_completed, library_path),
      overlay_(overlay),
      offset_(offset) {}

ViewportOverlayKernel::~ViewportOverlayKernel() = default;

// Args counts the source and destination first, which puts the overlay at index 2 and the offset
// at 3.
void ViewportOverlayKernel::setup(CommandEncoder& encoder) {
    encoder.set(overlay_, Args::overlay);
    encoder.set(offset_, Args::offset);
}

}  // namespace talvoren
