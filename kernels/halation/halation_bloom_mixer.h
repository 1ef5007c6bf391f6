#pragma once

#include <cstddef>
#include <string>

#include "kernels/core/kernel.h"
#include "states/state.h"

namespace talvoren {

// Halation and bloom on one frame, side by side rather than one after the other: each of the
// enabled sections renders the same source into a full-size result of its own, and
// "kernel_halation_bloom_mixer" combines them with the source. The bloom always renders its
// layer alone (its mask view forced on) and the halation its whole frame (mask view forced
// off); the user's two mask-view choices go to the mixing kernel, which shows the layer of each
// enabled section whose mask view is on. Both sections off give the source exactly.
//
// The two section kernels are built anew in every process(), so their working textures and
// their 1 x 1 gate-mask fallbacks are made on every call.
class HalationBloomMixer : public Kernel {
  public:
    struct Args {
        enum : std::size_t {
            source,
            destination,
            bloom_result,
            halation_result,
            bloom_enabled,
            halation_enabled,
            bloom_mask_view,
            halation_mask_view
        };
    };

    HalationBloomMixer(const void* command_queue, const State& state, const Texture& source,
                       const Texture& destination, bool wait_until_completed,
                       const std::string& library_path);
    ~HalationBloomMixer() override;

    using Kernel::process;
    void process() override;
    void setup(CommandEncoder& encoder) override;

    // Keeps the user's mask-view choices, then forces the section kernels' own.
    void update(const State& state);
    // Handed on to both section kernels.
    void set_overscan_mask(const Texture& mask);

  private:
    State state_;
    bool saved_bloom_mask_view_ = false;
    bool saved_halation_mask_view_ = false;
    Texture bloom_result_;
    Texture halation_result_;
    Texture overscan_mask_;
};

}  // namespace talvoren
