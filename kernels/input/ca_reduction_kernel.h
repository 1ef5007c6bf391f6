#pragma once

#include <cstddef>
#include <memory>

#include "kernels/core/resample_kernel.h"
#include "states/state.h"

namespace talvoren {

// The defringe step of the input stage: finds coloured fringes (chromatic aberration) on a
// reduced copy of the source and desaturates them in the full-size image. The base's own
// destination is the reduced working texture during process(); the real destination is kept
// apart. Reads `input.ca_reduction`.
class CAReductionKernel : public ResampleKernel {
  public:
    // "kernel_ca_reduction_overlay": edges is the mask texture, read before it is written.
    struct OverlayArgs {
        enum : std::size_t { image, mask, edges, blurred, amount, spread };
    };
    // "kernel_ca_reduction".
    struct ReductionArgs {
        enum : std::size_t { source, destination, mask, averaged };
    };

    CAReductionKernel(const void* command_queue, const State& state, const Texture& source,
                      const Texture& destination, bool wait_until_completed,
                      const std::string& library_path);
    ~CAReductionKernel() override;

    void update(const State& state);

    using ResampleKernel::process;
    void process() override;
    const Texture& get_destination() const override;
    void set_destination(const Texture& destination) override;

  private:
    // The source's description at the working size: height basic_size at most, never larger
    // than the source.
    TextureDesc working_desc() const;
    float amount() const;
    float details() const;

    State state_;
    Texture destination_;
    Texture working_texture_;
    Texture blur_texture_;
    Texture mask_texture_;
    std::shared_ptr<Kernel> overlay_kernel_;
    std::shared_ptr<Kernel> reduction_kernel_;
};

}  // namespace talvoren
