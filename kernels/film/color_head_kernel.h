#pragma once

#include <cstddef>
#include <string>

#include "kernels/core/kernel.h"
#include "states/state.h"

namespace talvoren {

// The colour head of the print stage ("kernel_color_head"): yellow, magenta and cyan filters
// with exposure preservation, and the split toning of `print_options`, weighed by the impact and
// the film gate's mask.
class ColorHeadKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t {
            source,
            destination,
            overscan_mask,
            yellow,
            magenta,
            cyan,
            filter_scale,
            preserve_exposure,
            shadows,
            midtones,
            highlights,
            opacity,
            density_mode
        };
    };

    // The density mode bound with `preserve_density`.
    static constexpr int preserve_density_mode = 2;

    ColorHeadKernel(const void* command_queue, const State& state, const Texture& source,
                    const Texture& destination, bool wait_until_completed,
                    const std::string& library_path);
    ~ColorHeadKernel() override;

    void update(const State& state);
    // Processing without a source or a destination throws std::runtime_error.
    void setup(CommandEncoder& encoder) override;

    // The film gate's mask of the frame; an empty one lets the effect through everywhere.
    void set_overscan_mask(const Texture& mask);
    const Texture& get_overscan_mask() const { return overscan_mask_; }

  private:
    State state_;
    Texture overscan_mask_;
    // One white texel, made on the first launch without a gate mask and kept.
    Texture fallback_mask_;
};

}  // namespace talvoren
