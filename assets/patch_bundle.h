#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "states/patch_state.h"

namespace talvoren {

namespace impl {
struct PatchBundleImpl;
}

// The drawable form of one damage type. Copies share one immutable implementation.
class PatchBundle {
  public:
    PatchBundle(const states::PatchState& descriptor, std::vector<std::int32_t> tags);

    const states::PatchState& descriptor() const;
    std::vector<std::int32_t> tags() const;

  private:
    std::shared_ptr<const impl::PatchBundleImpl> impl_;
};

}  // namespace talvoren
