#pragma once

#include <cstddef>

#include "kernels/core/kernel.h"

namespace talvoren {

// Blends an overlay over the source through a mask into the destination ("kernel_blend"):
// per pixel, the mask's luminance times `amount` is how much of the overlay is taken.
//
// `mode` picks the blend: 0 mixes source and overlay, 1 adds the overlay to the source.
// `keep_alpha` 1 keeps the source's alpha, 0 blends alpha like the colour. Built without a mask,
// it uses a white 1 x 1 mask, so only `amount` weighs the overlay.
class BlendKernel : public Kernel {
  public:
    enum Mode : int { mix = 0, add = 1 };

    struct Args {
        enum : std::size_t {
            source,
            destination,
            overlay,
            has_mask,
            amount,
            mode,
            keep_alpha,
            mask
        };
    };

    BlendKernel(const void* command_queue, const Texture& source, const Texture& destination,
                const Texture& overlay, const Texture& mask, float amount, int mode, int keep_alpha,
                bool wait_until_completed, const std::string& library_path);

    // Binds nothing beyond source and destination while there is no overlay.
    void setup(CommandEncoder& encoder) override;

    void set_amount(float amount);
    void set_overlay(const Texture& overlay);

  private:
    Texture overlay_;
    Texture mask_;
    float amount_;
    int mode_;
    int keep_alpha_;
};

}  // namespace talvoren
