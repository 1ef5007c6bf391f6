/*
 * Reduces the source to a working size, builds a fringe mask from that copy, and uses the mask and
 * an averaged copy to correct the full-size image. The steps share three textures of one size:
 * working, blurred and mask. Their order matters, because the mask and the working texture are
 * both overwritten in place along the way. Two inner kernels read these textures and the current
 * state through setup callbacks at launch.
 */
#include "kernels/input/ca_reduction_kernel.h"

#include <algorithm>
#include <cmath>

#include "kernels/blur/gaussian_blur.h"
#include "kernels/core/channel_options.h"
#include "kernels/image_ops/edges_detector.h"
#include "kernels/image_ops/morph_kernel.h"

namespace talvoren {

namespace {

// The blur of the reduced image runs on log-encoded channels, so bright edges stay narrow.
ChannelOptions blur_channel_options() {
    // The fourth entry of each vector is zero, so alpha is configured apart from the three colour
    // channels, which share their values.
    ChannelOptions options;
    options.mode = 0;
    options.first_value = {12.75f, 12.75f, 12.75f, 0.0f};
    options.second_value = {1.0f, 1.0f, 1.0f, 0.0f};
    options.per_channel_integer = {1, 1, 1, 0};
    options.integer = 0;
    options.per_channel_flag = true;
    options.second_flag = true;
    return options;
}

// Keeps a texture of the right size, else makes one of the description.
void fit(Texture& texture, const TextureDesc& desc, const void* command_queue) {
    // Only width and height are compared; a texture that matches in size is kept whatever its
    // other fields are. An empty handle falls through and is filled.
    if (texture && texture->get_width() == desc.width && texture->get_height() == desc.height) {
        return;
    }
    texture = TextureHolder::Make(command_queue, desc);
}

}  // namespace

CAReductionKernel::CAReductionKernel(const void* command_queue, const State& state,
                                     const Texture& source, const Texture& destination,
                                     bool wait_until_completed, const std::string& library_path)
    : ResampleKernel(command_queue, source, destination, ResampleKernel::bilinear,
                     wait_until_completed, library_path),
      state_(state),
      destination_(destination) {
    // Without a source there is no size to work from. process() makes the textures itself once a
    // source has been set.
    if (source) {
        const TextureDesc desc = working_desc();
        working_texture_ = TextureHolder::Make(command_queue, desc);
        blur_texture_ = TextureHolder::Make(command_queue, desc);
        mask_texture_ = TextureHolder::Make(command_queue, desc);
    }
    overlay_kernel_ = std::make_shared<Kernel>(command_queue, "kernel_ca_reduction_overlay", source,
                                               mask_texture_, wait_until_completed, library_path);
    reduction_kernel_ = std::make_shared<Kernel>(command_queue, "kernel_ca_reduction", source,
                                                 destination, wait_until_completed, library_path);
    // The callbacks capture `this` and read the members when they run, so textures replaced by
    // process() and a state replaced by update() are picked up without rebuilding the kernels. It
    // also means these kernels must not be launched after this object is gone.
    overlay_kernel_->setup_callback = [this](CommandEncoder& encoder) {
        encoder.set(mask_texture_, OverlayArgs::edges);
        encoder.set(blur_texture_, OverlayArgs::blurred);
        encoder.set(amount(), OverlayArgs::amount);
        encoder.set(details() * 0.25f, OverlayArgs::spread);
        return encoder_size_from_texture(overlay_kernel_->get_destination());
    };
    reduction_kernel_->setup_callback = [this](CommandEncoder& encoder) {
        encoder.set(mask_texture_, ReductionArgs::mask);
        encoder.set(working_texture_, ReductionArgs::averaged);
        return encoder_size_from_texture(reduction_kernel_->get_destination());
    };
}

// The inner kernels go first, since their callbacks reach into the textures released after them.
CAReductionKernel::~CAReductionKernel() {
    reduction_kernel_.reset();
    overlay_kernel_.reset();
    mask_texture_.reset();
    blur_texture_.reset();
    working_texture_.reset();
    destination_.reset();
}

// Takes effect at the next process(): the working size, amount and details are all computed from
// state_ when needed.
void CAReductionKernel::update(const State& state) {
    state_ = state;
}

float CAReductionKernel::amount() const {
    return range_remap(state_.input.ca_reduction.amount);
}

float CAReductionKernel::details() const {
    return range_remap(state_.input.ca_reduction.details);
}

TextureDesc CAReductionKernel::working_desc() const {
    const Texture& source = get_source();
    TextureDesc desc = source->get_desc();
    const float height = static_cast<float>(source->get_height());
    // fmin: a NaN size keeps the full size.
    const float s = std::fmin(state_.input.ca_reduction.basic_size / height, 1.0f);
    // The casts drop fractions. A 6000 x 4000 source with basic_size 1000 gives s = 0.25 and a
    // 1500 x 1000 copy; with basic_size 5000 the ratio 1.25 is capped to 1 and the size stays.
    desc.width = static_cast<std::uint64_t>(static_cast<float>(source->get_width()) * s);
    desc.height = static_cast<std::uint64_t>(s * height);
    return desc;
}

void CAReductionKernel::process() {
    const void* queue = get_command_queue();
    if (get_source()) {
        const TextureDesc desc = working_desc();
        fit(working_texture_, desc, queue);
        fit(mask_texture_, desc, queue);
        fit(blur_texture_, desc, queue);
        // The qualified call fills the base's own slot. The override in this class would replace
        // destination_, and the last step would lose its real target.
        Kernel::set_destination(working_texture_);
    }
    // Qualified so that it runs the base's launch, here the reduction, instead of calling this
    // override again.
    Kernel::process();

    const float detail = details();
    // The blur needs its own output, because the edge search and the overlay step still read the
    // unblurred working texture.
    GaussianBlur(queue, nullptr, nullptr, detail, blur_channel_options(), 0, 0.001f,
                 get_wait_until_completed(), get_library_path())
        .process(working_texture_, blur_texture_);
    // With details at 1 the first softening has radius (1 - 1) x 15 + 1 = 1; the second has radius
    // 2, the derivative spans 3 pixels and its gain is 4.
    EdgesDetector(queue, EdgesDetector::Options{1.0f, 2.0f, 3.0f, 4.0f}, nullptr, nullptr,
                  get_wait_until_completed(), get_library_path())
        .process(working_texture_, mask_texture_);
    // Has to follow the edge search: the callback binds the mask texture as the edges input, and
    // the result replaces it.
    overlay_kernel_->process(working_texture_, mask_texture_);
    // Grows the mask by one pixel on each side, in place.
    DilateKernel(queue, mask_texture_, mask_texture_, 1, 1, default_wait_until_completed, "")
        .process();
    // The window is at least 1 for a detail of 0 and grows with it: a detail of 3 gives ceil(1.5)
    // + 1 = 3 pixels on each side.
    const auto average_size = static_cast<std::uint64_t>(std::ceil(detail * 0.5f) + 1.0f);
    // Overwrites the working texture with its averaged version, so it must come after the blur,
    // the edges and the overlay, which need the original colours.
    SaturationAverage(queue, nullptr, nullptr, average_size, 1, get_wait_until_completed(),
                      get_library_path())
        .process(working_texture_, working_texture_);
    // Works at the size of the real destination, while the mask and averaged inputs bound by the
    // callback are of the working size.
    reduction_kernel_->process(get_source(), destination_);

    // Once these handles are empty, fit() makes new textures on the next run with a source.
    working_texture_.reset();
    mask_texture_.reset();
    blur_texture_.reset();
}

const Texture& CAReductionKernel::get_destination() const {
    return destination_;
}

// Stores the caller's target here and leaves the base's slot to the working texture.
void CAReductionKernel::set_destination(const Texture& destination) {
    destination_ = destination;
}

}  // namespace talvoren
