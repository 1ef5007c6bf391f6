#pragma once

#include <cstddef>

#include "kernels/core/kernel.h"
#include "kernels/overscan/overscan_mask.h"
#include "states/state.h"

namespace talvoren {

// The vignette ("kernel_vignette"): the frame darkens (or brightens) towards its edges around a
// movable centre, by the exposure of the State's `vignette_options`. One launch over the
// destination.
//
// Mask view (the mask-view switch, or the user dragging the centre) draws the shape plainly: a
// hard edge, -3 stops outside it, full opacity, whatever the sliders say. The overscan gate
// publishes no mask to this kernel; its mask base is there for the gate's protocol alone.
// Processing without a source or a destination throws std::runtime_error and launches nothing.
class VignetteKernel : public Kernel, public OverscanMask {
  public:
    struct Args {
        enum : std::size_t {
            source,
            destination,
            centre,
            inner_edge,
            outer_edge,
            exposure,
            ratio,
            opacity,
            reserved0,
            reserved1,
            reserved2,
            reserved3,
            source_width,
            frame_low,
            frame_high
        };
    };

    VignetteKernel(const void* command_queue, const State& state, const Texture& source,
                   const Texture& destination, bool wait_until_completed,
                   const std::string& library_path);
    ~VignetteKernel() override;

    void update(const State& state);
    void setup(CommandEncoder& encoder) override;

  private:
    State state_;
};

}  // namespace talvoren
