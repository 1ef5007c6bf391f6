/*
 * Keeps a resampled copy of the picture and its offset ready, so that process has only to launch
 * the blend. The constructor, both set_image overloads and set_destination end in fit, which works
 * out the size and position and makes the copy or takes it from the picture set. Then process
 * chooses between the blend and a plain copy of the source by whether a fitted texture exists, and
 * setup binds that texture with the options.
 */
#include "kernels/post/overlay_kernel.h"

#include <algorithm>
#include <cmath>

#include "kernels/core/pass_kernel.h"
#include "kernels/core/resample_kernel.h"
#include "kernels/post/overlay_image_cache.h"

namespace talvoren {

OverlayKernel::OverlayKernel(const void* command_queue, const Texture& source,
                             const Texture& destination, const Texture& image, Options options,
                             int resample_mode, bool wait_until_completed,
                             const std::string& library_path)
    : Kernel(command_queue, "kernel_overlay_image", source, destination, wait_until_completed,
             library_path),
      resample_mode_(resample_mode),
      options_(options),
      wait_until_completed_(wait_until_completed) {
    set_image(image);
}

OverlayKernel::~OverlayKernel() = default;

void OverlayKernel::set_image(const Texture& image) {
    image_ = image;
    // Forgets any earlier set, so fit resamples this picture itself.
    set_ = nullptr;
    fitted_ = nullptr;
    fit();
}

void OverlayKernel::set_image(const Texture& image, overlay::image_cache& set) {
    image_ = image;
    // Held as a plain pointer and used again whenever the destination changes, so the set must
    // outlive this kernel or the next set_image.
    set_ = &set;
    fitted_ = nullptr;
    fit();
}

void OverlayKernel::set_destination(const Texture& destination) {
    // The base must have the new destination first, since fit reads its size and queue back
    // through get_destination.
    Kernel::set_destination(destination);
    fit();
}

void OverlayKernel::fit() {
    const Texture& destination = get_destination();
    if (!destination || !image_) {
        return;
    }
    const float width = static_cast<float>(destination->get_width());
    const float height = static_cast<float>(destination->get_height());
    // The smaller ratio lets both sides fit. A 512 x 512 picture in a 2048 x 1024 destination has
    // ratios 4 and 2, so it becomes 1024 x 1024 with offset (512, 0).
    const float m = std::min(width / static_cast<float>(image_->get_width()),
                             height / static_cast<float>(image_->get_height()));
    TextureDesc desc = image_->get_desc();
    desc.width = static_cast<std::uint64_t>(std::floor(static_cast<float>(desc.width) * m));
    desc.height = static_cast<std::uint64_t>(std::floor(static_cast<float>(desc.height) * m));
    // Rounding down can leave a very flat picture without rows: 4096 x 1 into 1024 x 1024 scales
    // by 0.25 to a height of 0. Dropping the copy makes process pass the source through.
    if (desc.width == 0 || desc.height == 0) {
        fitted_ = nullptr;
        return;
    }
    const void* queue = destination->get_command_queue();
    // Captures by reference, which holds because it is called, directly or by the set, before fit
    // returns.
    const auto resample = [&] {
        Texture fitted = desc.make(queue);
        ResampleKernel(queue, image_, fitted, resample_mode_, wait_until_completed_, "").process();
        return fitted;
    };
    fitted_ = set_ ? set_->fitted(image_, desc, resample_mode_, queue, resample) : resample();
    // A copy as wide as the destination has its spare space above and below; otherwise the space
    // is at the sides.
    if (destination->get_width() == desc.width) {
        offset_ = {0.0f, (height - static_cast<float>(desc.height)) * 0.5f};
    } else {
        offset_ = {(width - static_cast<float>(desc.width)) * 0.5f, 0.0f};
    }
}

void OverlayKernel::process() {
    if (fitted_) {
        Kernel::process();
        return;
    }
    const Texture& source = get_source();
    const Texture& destination = get_destination();
    // With one texture as both source and destination the frame is already in place.
    if (source && destination && source != destination) {
        PassKernel(destination->get_command_queue(), source, destination, wait_until_completed_, "")
            .process();
    }
}

void OverlayKernel::setup(CommandEncoder& encoder) {
    if (!fitted_) {
        return;
    }
    encoder.set(fitted_, Args::image);
    encoder.set(options_.opacity, Args::opacity);
    encoder.set(options_.first, Args::first);
    encoder.set(options_.second, Args::second);
    encoder.set(offset_, Args::offset);
}

}  // namespace talvoren
