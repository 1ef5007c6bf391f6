#pragma once

#include <memory>
#include <optional>

#include "kernels/core/pass_kernel.h"
#include "kernels/overscan/overscan_mask.h"
#include "states/state.h"

namespace talvoren {

namespace impl {
struct OverscanKernelImpl;
}

// The part of the full frame a partial picture covers: origin and size as fractions of it.
struct OverscanRegion {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

// The frame as a film scanner sees it beyond the picture area: the picture placed inside the
// State's film gate with its perforations, the gate drawn over it, and the gate's mask
// published to the other film effects (OverscanMask). Without a frame (overscan off, an
// unknown gate, nothing from the gate cache) the destination gets a copy of the source,
// vignetted when the vignette is on, and nothing is published.
class OverscanKernel : public PassKernel, public OverscanMask {
  public:
    OverscanKernel(const void* command_queue, const State& state, const Texture& source,
                   const Texture& destination, bool wait_until_completed,
                   const std::string& library_path);
    ~OverscanKernel() override;

    // Copies the whole State.
    void update(const State& state);
    // A partial picture is first put into a full-frame canvas at this region and the framed
    // result cropped back; none (the default) works on the picture as it is.
    void set_region(std::optional<OverscanRegion> region);

    // Makes the gate of the next frame, a picture like `picture`, and publishes its mask before
    // that frame is drawn, so that kernels running before the gate shape the same frame by it.
    // The next process() draws that gate (its picks are made once per frame) and publishes the
    // mask again. Nothing is made or published while the gate is off or unknown.
    void prepare_mask(const Texture& picture);

    using PassKernel::process;
    void process() override;

  private:
    // Step 14: the vignette or a copy, nothing published.
    void fall_back();
    // Stores the frame's mask and calls every listener.
    void publish(const Texture& mask);

    std::shared_ptr<impl::OverscanKernelImpl> impl_;
};

// The horizontal share of the gate's centre offset kept at cover scale c and remapped scale a:
// (c - a) / (c - 1), and its limit 1 - s (s: the scale's fraction of its range) for a gate
// centred on the frame, where the quotient is 0 / 0.
float overscan_centre_share(float c, float a, const states::RangedValue& scale);

}  // namespace talvoren
