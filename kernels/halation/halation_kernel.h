#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "kernels/core/resample_kernel.h"
#include "kernels/overscan/overscan_mask.h"
#include "states/state.h"

namespace talvoren {

// Film halation: light that passes the emulsion, is scattered back by the film base and exposes
// the red (and a little the green) layer again around bright highlights, a red-orange glow.
// Reads the State's `halation_options`.
//
// The frame is reduced to a working image `basic_size` pixels high (never enlarged); there a
// highlight mask and the scattering light are extracted, dilated and spread by per-channel
// Gaussian blurs (red widest, green narrower by "Hue", blue not), and the final layer kernel
// lays the glow over the full-size source into the destination. process(source, destination)
// keeps the destination apart from the base's own, which points at the working image. The
// three working textures exist only during process(). Without a gate mask the layer reads a
// white 1 x 1 one, made once and kept.
class HalationKernel : public ResampleKernel, public OverscanMask {
  public:
    // "kernel_halation_mask" and "kernel_halation_contrast".
    struct MaskArgs {
        enum : std::size_t { source, destination, low, high };
    };
    // "kernel_halation_eroded_mix": base, destination, the working image to erode, the mix's
    // amount.
    struct ErodedMixArgs {
        enum : std::size_t { base, destination, image, amount };
    };
    struct LayerArgs {
        enum : std::size_t {
            source,
            destination,
            halation_source,
            halation_glow,
            halation_mask,
            mask_view,
            opacity,
            threshold,
            low,
            high,
            global_diffusion,
            inverse_power,
            blue_compensation,
            power,
            overscan_mask
        };
    };

    HalationKernel(const void* command_queue, const State& state, const Texture& source,
                   const Texture& destination, bool wait_until_completed,
                   const std::string& library_path);
    ~HalationKernel() override;

    using Kernel::process;
    void process() override;
    const Texture& get_destination() const override;
    void set_destination(const Texture& destination) override;

    void update(const State& state);
    void set_overscan_mask(const Texture& mask) override;
    const Texture& get_overscan_mask() const override;

    // The working image's description for the current source (see halation_working_scale),
    // never below 1 x 1, in the default pixel format. Needs a source.
    TextureDesc working_desc() const;

  private:
    void make_working_textures();
    void release_working_textures();
    void spread();
    const Texture& overscan_mask_or_white();

    State state_;
    Texture destination_;
    Texture halation_source_;
    Texture halation_mask_;
    Texture halation_glow_;
    Texture overscan_mask_;
    std::shared_ptr<Kernel> layer_kernel_;
    std::shared_ptr<Kernel> mask_kernel_;
    std::shared_ptr<Kernel> contrast_kernel_;
    std::shared_ptr<Kernel> eroded_mix_kernel_;
};

}  // namespace talvoren
