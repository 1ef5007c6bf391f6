#include "assets/patch_bundle.h"

#include <utility>

namespace talvoren {

namespace impl {

struct PatchBundleImpl {
    states::PatchState descriptor;
    std::vector<std::int32_t> tags;
};

}  // namespace impl

PatchBundle::PatchBundle(const states::PatchState& descriptor, std::vector<std::int32_t> tags)
    : impl_(std::make_shared<const impl::PatchBundleImpl>(
          impl::PatchBundleImpl{descriptor, std::move(tags)})) {}

const states::PatchState& PatchBundle::descriptor() const {
    return impl_->descriptor;
}

std::vector<std::int32_t> PatchBundle::tags() const {
    return impl_->tags;
}

}  // namespace talvoren
