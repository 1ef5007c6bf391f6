#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "src/platforms/cuda/texture_desc.h"

namespace talvoren {

namespace impl {

struct OverscanMaskImpl {
    Texture mask;
    std::vector<std::function<void()>> listeners;
};

}  // namespace impl

// Carries the film gate's mask of a frame from the overscan kernel (the publisher) to the
// kernels that shape their effect by it. It is the second base of those kernels, beside their
// kernel base. The publisher stores the mask, then calls the listeners in order of registration;
// each listener hands the mask to its consumer's own setter. Render thread only; no lock.
class OverscanMask {
  public:
    OverscanMask();
    OverscanMask(const OverscanMask&) = delete;
    OverscanMask& operator=(const OverscanMask&) = delete;
    virtual ~OverscanMask();

    // An empty texture clears the stored mask.
    virtual void set_overscan_mask(const Texture& mask);
    // Empty until a mask was published.
    virtual const Texture& get_overscan_mask() const;
    virtual void add_overscan_mask_listener(const std::function<void()>& listener);
    virtual const std::vector<std::function<void()>>& get_overscan_mask_listeners() const;

  private:
    std::shared_ptr<impl::OverscanMaskImpl> impl_;
};

}  // namespace talvoren
