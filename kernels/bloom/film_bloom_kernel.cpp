/*
 * Shrinks the frame into a working image, derives edges and glow from it, and blends the blurred
 * result with the full-size frame into the real destination. The inherited resample does the
 * shrinking, so the base class's destination is the working image, while the public accessors deal
 * in real_destination_. Temporaries are kept between runs and remade when the size changes. The
 * two blenders live as long as the kernel and read its members through callbacks; the edges
 * detector, emitter and blur are built anew on each run from the current settings.
 */
#include "kernels/bloom/film_bloom_kernel.h"

#include <algorithm>
#include <cmath>

#include "kernels/bloom/bloom_emitter.h"
#include "kernels/bloom/film_bloom_settings.h"
#include "kernels/blur/fast_blur.h"
#include "kernels/image_ops/edges_detector.h"
#include "kernels/overscan/white_mask.h"

namespace talvoren {
namespace {

// Compares width and height only, so a change of pixel format alone keeps the old texture. A null
// texture never matches, which makes the first run create it.
bool same_extent(const Texture& texture, const TextureDesc& desc) {
    return texture != nullptr && texture->get_width() == desc.width &&
           texture->get_height() == desc.height;
}

}  // namespace

FilmBloomKernel::FilmBloomKernel(const void* command_queue, const State& state,
                                 const Texture& source, const Texture& destination,
                                 bool wait_until_completed, const std::string& library_path)
    : ResampleKernel(command_queue, source, destination, box_average, default_wait_until_completed,
                     std::string()),
      state_(state),
      glow_mask_blender_(std::make_shared<Kernel>(command_queue, "kernel_glowMaskBlender", glow_,
                                                  working_image_, wait_until_completed,
                                                  library_path)),
      glow_blender_(std::make_shared<Kernel>(command_queue, "kernel_glowBlender", blurred_image_,
                                             destination, wait_until_completed, library_path)) {
    glow_mask_blender_->setup_callback = [this](CommandEncoder& encoder) {
        encoder.set(edges_, MaskBlenderArgs::edges);
        return CommandEncoder::Size{};
    };
    // Settings are worked out again at each launch, so a state given to update() applies from the
    // next run. The frame bound here is the full-size source, not the working image.
    glow_blender_->setup_callback = [this](CommandEncoder& encoder) {
        const FilmBloomSettings settings = film_bloom_settings(state_.bloom_options);
        encoder.set(get_source(), BlenderArgs::frame);
        encoder.set(glow_, BlenderArgs::glow);
        encoder.set(settings.mask_view, BlenderArgs::mask_view);
        encoder.set(settings.lights_mask_level, BlenderArgs::lights_mask_level);
        encoder.set(settings.impact, BlenderArgs::impact);
        encoder.set(settings.saturation, BlenderArgs::saturation);
        encoder.set(overscan_mask_or_white(), BlenderArgs::overscan_mask);
        return CommandEncoder::Size{};
    };
}

FilmBloomKernel::~FilmBloomKernel() = default;

void FilmBloomKernel::process() {
    // Must come first: it points the inherited resample at a working image of the right size.
    make_temporaries();
    ResampleKernel::process();

    const FilmBloomSettings settings = film_bloom_settings(state_.bloom_options);
    const bool wait = get_wait_until_completed();
    const std::string& library = get_library_path();
    // Edges and glow both need the shrunken frame, so they are made before the mask blender takes
    // working_image_ as its destination.
    EdgesDetector(get_command_queue(), settings.edges, nullptr, nullptr, wait, library)
        .process(working_image_, edges_);
    FilmBloomEmitterKernel(get_command_queue(), settings.emitter, nullptr, nullptr, wait, library)
        .process(working_image_, glow_);
    glow_mask_blender_->process(glow_, working_image_);
    // From here working_image_ holds the mask blender's output, not the frame. The blur goes to a
    // separate texture, and glow_ stays unblurred by it for the final blend.
    FastBlur(get_command_queue(), working_image_, blurred_image_, settings.blur_radius, wait,
             library)
        .process();
    glow_blender_->process(blurred_image_, real_destination_);
}

const Texture& FilmBloomKernel::get_destination() const {
    return real_destination_;
}

void FilmBloomKernel::set_destination(const Texture& destination) {
    real_destination_ = destination;
}

void FilmBloomKernel::update(const State& state) {
    state_ = state;
}

void FilmBloomKernel::set_overscan_mask(const Texture& mask) {
    overscan_mask_ = mask;
}

const Texture& FilmBloomKernel::get_overscan_mask() const {
    return overscan_mask_;
}

// Scales both sides by basic_size over the source height, rounding down. With basic_size 512, a
// 4096 x 2048 source gives 0.25 and so 1024 x 512; a source 256 high would give 2, which the clamp
// cuts to 1, so the image is never enlarged. The source must not be null.
TextureDesc FilmBloomKernel::working_desc() const {
    const Texture& source = get_source();
    float scale = state_.bloom_options.basic_size / static_cast<float>(source->get_height());
    // Not a number keeps the full size; a basic_size of 0 or less still leaves one pixel.
    scale = std::isnan(scale) ? 1.0f : std::clamp(scale, 0.0f, 1.0f);
    TextureDesc desc = source->get_desc();
    desc.width = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(static_cast<float>(desc.width) * scale));
    desc.height = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(static_cast<float>(desc.height) * scale));
    desc.mem_flags = 8;
    return desc;
}

void FilmBloomKernel::make_temporaries() {
    if (get_source() == nullptr) {
        // The base launch then has neither texture and fails with its own message.
        release_temporaries();
        return;
    }
    const TextureDesc working = working_desc();
    TextureDesc working_default = working;
    working_default.pixel_format = default_pixel_format;
    const auto reuse_or_make = [&](Texture& texture, const TextureDesc& desc) {
        if (!same_extent(texture, desc)) {
            texture = desc.make(get_command_queue());
        }
    };
    // The working image keeps the source's pixel format; the other three use the default one.
    reuse_or_make(working_image_, working);
    reuse_or_make(blurred_image_, working_default);
    // Half-stored, as the edges detector makes its edges: they go there without a copy.
    reuse_or_make(edges_, working_default);
    reuse_or_make(glow_, working_default);
    // The qualified call is needed: the override in this class would replace real_destination_
    // instead. It is repeated on each run because the working image may have been remade.
    ResampleKernel::set_destination(working_image_);
}

// Clears the base's destination as well, so that it does not hold on to the old working image.
void FilmBloomKernel::release_temporaries() {
    ResampleKernel::set_destination(nullptr);
    working_image_.reset();
    blurred_image_.reset();
    edges_.reset();
    glow_.reset();
}

// The white mask is stored in overscan_mask_, so later runs reuse it and get_overscan_mask()
// returns it until set_overscan_mask() replaces it. Needs a source when no mask is set.
const Texture& FilmBloomKernel::overscan_mask_or_white() {
    if (overscan_mask_ == nullptr) {
        overscan_mask_ = white_mask(get_command_queue(), get_source()->get_desc());
    }
    return overscan_mask_;
}

}  // namespace talvoren
