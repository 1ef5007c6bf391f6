#pragma once

#include <cstddef>
#include <memory>

#include "kernels/core/resample_kernel.h"
#include "kernels/overscan/overscan_mask.h"
#include "states/state.h"

namespace talvoren {

// The film bloom: bright parts of the frame spread a glow into their surroundings, as light
// scatters in the emulsion. The frame is reduced to a working image `basic_size` pixels high
// (never enlarged), where the edges and the emitting light are found, turned into a glow and
// blurred widely; the glow is then laid over the full-size source into the destination. Reads
// the State's `bloom_options`.
//
// process(source, destination) keeps the destination apart from the base's own, which points
// at the working image. The four working textures stay with the kernel after process() and are
// reused by the next frame of the same working size, so a kernel that renders a sequence
// allocates them once. Processing without a source fails with the base's
// "get_encoder_size must be defined for kernel: kernel_box_average" and writes nothing.
class FilmBloomKernel : public ResampleKernel, public OverscanMask {
  public:
    // The arguments of the two glow blenders (the box average's are the base's).
    struct MaskBlenderArgs {
        enum : std::size_t { source, destination, edges };
    };
    struct BlenderArgs {
        enum : std::size_t {
            source,
            destination,
            frame,
            glow,
            mask_view,
            lights_mask_level,
            impact,
            saturation,
            overscan_mask
        };
    };

    // The box-average base always runs on the default wait flag and module; only the two glow
    // blenders take the arguments given here.
    FilmBloomKernel(const void* command_queue, const State& state, const Texture& source,
                    const Texture& destination, bool wait_until_completed,
                    const std::string& library_path);
    ~FilmBloomKernel() override;

    using Kernel::process;
    void process() override;
    const Texture& get_destination() const override;
    void set_destination(const Texture& destination) override;

    void update(const State& state);
    // The gate mask lives in the kernel's own field; the glow is weighed by it. Without one,
    // the first process() makes a white 1 x 1 mask with the source's description and keeps it,
    // so the glow passes everywhere.
    void set_overscan_mask(const Texture& mask) override;
    const Texture& get_overscan_mask() const override;

    // The working image's description for the current source: the source scaled by
    // min(basic_size / height, 1), never below 1 x 1. Needs a source.
    TextureDesc working_desc() const;

  private:
    void make_temporaries();
    void release_temporaries();
    const Texture& overscan_mask_or_white();

    State state_;
    Texture real_destination_;
    Texture working_image_;
    Texture blurred_image_;
    Texture edges_;
    Texture glow_;
    Texture overscan_mask_;
    std::shared_ptr<Kernel> glow_mask_blender_;
    std::shared_ptr<Kernel> glow_blender_;
};

}  // namespace talvoren
