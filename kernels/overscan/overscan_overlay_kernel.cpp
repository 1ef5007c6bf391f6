/*
 * Binds an overlay, its opacity, two flags and a centring offset for a launch whose source and
 * destination the base kernel holds. The offset is worked out in setup() and not in the
 * constructor, so textures swapped between launches are followed without a further call.
 */
#include "kernels/overscan/overscan_overlay_kernel.h"

namespace talvoren {

OverscanOverlayKernel::OverscanOverlayKernel(const void* command_queue, const Texture& source,
                                             const Texture& destination, const Texture& overlay,
                                             Options options, bool wait_until_completed,
                                             const std::string& library_path)
    : Kernel(command_queue, "kernel_talvoren_overscan_overlay", source, destination,
             wait_until_completed, library_path),
      overlay_(overlay),
      options_(options) {}

OverscanOverlayKernel::~OverscanOverlayKernel() = default;

void OverscanOverlayKernel::set_overlay(const Texture& overlay) {
    overlay_ = overlay;
}

void OverscanOverlayKernel::setup(CommandEncoder& encoder) {
    const Texture& destination = get_destination();
    // With either texture empty, the offset of the previous setup stays and is bound again.
    if (destination && overlay_) {
        // A destination 1920 wide under an overlay 1600 wide gives x = 160; a larger overlay gives
        // a negative offset, and an odd difference keeps its half pixel.
        offset_ = {(static_cast<float>(destination->get_width()) -
                    static_cast<float>(overlay_->get_width())) *
                       0.5f,
                   (static_cast<float>(destination->get_height()) -
                    static_cast<float>(overlay_->get_height())) *
                       0.5f};
    }
    encoder.set(overlay_, Args::overlay);
    encoder.set(options_.opacity, Args::opacity);
    encoder.set(options_.first, Args::first);
    encoder.set(options_.second, Args::second);
    encoder.set(offset_, Args::offset);
}

}  // namespace talvoren
