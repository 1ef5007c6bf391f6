/*
 * Launches the blend kernel with an overlay, a mask and three settings; the setters only store
 * values, which setup() binds at the next launch.
 */
#include "kernels/image_ops/blend_kernel.h"

namespace talvoren {
namespace {

// One white pixel stands for a mask of full strength everywhere.
Texture white_pixel(const void* command_queue) {
    TextureDesc desc;
    desc.width = 1;
    desc.height = 1;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    return desc.make(command_queue, white);
}

}  // namespace

// A null mask is replaced here, once, so the kernel has a mask texture to read; neither setter
// changes it later.
BlendKernel::BlendKernel(const void* command_queue, const Texture& source,
                         const Texture& destination, const Texture& overlay, const Texture& mask,
                         float amount, int mode, int keep_alpha, bool wait_until_completed,
                         const std::string& library_path)
    : Kernel(command_queue, "kernel_blend", source, destination, wait_until_completed,
             library_path),
      overlay_(overlay),
      mask_(mask != nullptr ? mask : white_pixel(command_queue)),
      amount_(amount),
      mode_(mode),
      keep_alpha_(keep_alpha) {}

void BlendKernel::setup(CommandEncoder& encoder) {
    // Without an overlay none of the arguments below are bound.
    if (overlay_ == nullptr) {
        return;
    }
    encoder.set(overlay_, Args::overlay);
    // Also true for the white fallback, not just for a caller's mask.
    encoder.set(mask_ != nullptr, Args::has_mask);
    encoder.set(amount_, Args::amount);
    encoder.set(mode_, Args::mode);
    encoder.set(keep_alpha_, Args::keep_alpha);
    encoder.set(mask_, Args::mask);
}

void BlendKernel::set_amount(float amount) {
    amount_ = amount;
}

void BlendKernel::set_overlay(const Texture& overlay) {
    overlay_ = overlay;
}

}  // namespace talvoren
