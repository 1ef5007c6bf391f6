/*
 * Keeps one mask and a list of listeners behind a shared pointer. Storing a mask calls no
 * listener, so a publisher has to walk the list itself, after the store.
 */
#include "kernels/overscan/overscan_mask.h"

namespace talvoren {

OverscanMask::OverscanMask() : impl_(std::make_shared<impl::OverscanMaskImpl>()) {}

OverscanMask::~OverscanMask() = default;

void OverscanMask::set_overscan_mask(const Texture& mask) {
    impl_->mask = mask;
}

const Texture& OverscanMask::get_overscan_mask() const {
    return impl_->mask;
}

void OverscanMask::add_overscan_mask_listener(const std::function<void()>& listener) {
    impl_->listeners.push_back(listener);
}

const std::vector<std::function<void()>>& OverscanMask::get_overscan_mask_listeners() const {
    return impl_->listeners;
}

}  // namespace talvoren
