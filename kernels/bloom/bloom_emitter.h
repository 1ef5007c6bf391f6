#pragma once

#include <cstddef>
#include <memory>

#include "kernels/bloom/bloom_inverse_mask.h"
#include "kernels/core/kernel.h"

namespace talvoren {

// Makes the glow of the bloom path from the working image: keeps the light above a soft
// threshold ("kernel_glowUpperThreshold"), builds the inverse mask of that light, blurs the
// light in place, amplifies it ("kernel_glowBrightness") and weighs it by the inverse mask
// ("kernel_glowBlendInverseMask"). After process() the destination holds the glow at the
// destination's size. Needs a source and a destination.
class FilmBloomEmitterKernel : public Kernel {
  public:
    struct Options {
        float threshold = 0.0f;       // luminance where emission starts
        float radius = 0.0f;          // blur radius of the glow
        float brightness = 0.0f;      // glow gain before the fixed factor 2.5
        float inverse_radius = 0.0f;  // blur radius of the inverse mask
        float falloff = 0.0f;         // width of the soft knee above the threshold
    };

    // The arguments of each of the three launches.
    struct ThresholdArgs {
        enum : std::size_t { source, destination, threshold, falloff };
    };
    struct BrightnessArgs {
        enum : std::size_t { source, destination, brightness };
    };
    struct BlendArgs {
        enum : std::size_t { source, destination, inverse_mask };
    };

    FilmBloomEmitterKernel(const void* command_queue, const Options& options, const Texture& source,
                           const Texture& destination, bool wait_until_completed,
                           const std::string& library_path);
    ~FilmBloomEmitterKernel() override;

    using Kernel::process;
    void process() override;

    // The inverse mask of the last process(); it follows the source's description and is kept
    // while that matches.
    const Texture& get_inverse_mask_texture() const { return inverse_mask_texture_; }

  private:
    Options options_;
    Texture inverse_mask_texture_;
    std::shared_ptr<FilmBloomInverseMask> inverse_mask_;
    std::shared_ptr<Kernel> brightness_;
    std::shared_ptr<Kernel> blend_;
};

}  // namespace talvoren
