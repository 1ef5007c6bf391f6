/*
 * Builds the halation glow in a small working image and lays it over the full-size frame. The base
 * class does the reduction, four helper kernels and a dilation extract and shape the light,
 * spread() blurs it, and the layer kernel writes the final destination. Three working textures of
 * equal size change roles by swapping during process(), so the order of its steps matters. The
 * helper kernels read the State and the textures through callbacks at launch time.
 */
#include "kernels/halation/halation_kernel.h"

#include <algorithm>
#include <array>
#include <utility>

#include "kernels/blur/gaussian_blur.h"
#include "kernels/halation/halation_settings.h"
#include "kernels/image_ops/morph_kernel.h"
#include "kernels/overscan/white_mask.h"

namespace talvoren {
namespace {

constexpr float blur_accuracy = 1e-8f;

// A null texture never matches; only width and height are compared.
bool has_extent(const Texture& texture, const TextureDesc& desc) {
    return texture != nullptr && texture->get_width() == desc.width &&
           texture->get_height() == desc.height;
}

}  // namespace

// The base gets no destination, as the final one is kept in destination_. The working textures are
// still null when passed to the helper kernels; process() hands each kernel its real textures.
HalationKernel::HalationKernel(const void* command_queue, const State& state, const Texture& source,
                               const Texture& destination, bool wait_until_completed,
                               const std::string& library_path)
    : ResampleKernel(command_queue, source, nullptr, bilinear, wait_until_completed, library_path),
      state_(state),
      destination_(destination),
      layer_kernel_(std::make_shared<Kernel>(command_queue, "kernel_halation_layer",
                                             halation_source_, halation_glow_, wait_until_completed,
                                             library_path)),
      mask_kernel_(std::make_shared<Kernel>(command_queue, "kernel_halation_mask", halation_source_,
                                            halation_source_, wait_until_completed, library_path)),
      contrast_kernel_(std::make_shared<Kernel>(command_queue, "kernel_halation_contrast",
                                                halation_source_, halation_source_,
                                                wait_until_completed, library_path)),
      eroded_mix_kernel_(std::make_shared<Kernel>(command_queue, "kernel_halation_eroded_mix",
                                                  halation_source_, halation_glow_,
                                                  wait_until_completed, library_path)) {
    // The qualified call reaches the base's own destination; the override in this class would
    // replace the final one.
    ResampleKernel::set_destination(halation_source_);
    update(state);
    // Settings are derived again at each launch, so a new State from update() takes effect without
    // rebuilding the kernels. The callbacks capture this, so they are tied to this object's
    // address.
    const auto bind_levels = [this](CommandEncoder& encoder) {
        const HalationSettings settings = halation_settings(state_.halation_options);
        encoder.set(settings.low, MaskArgs::low);
        encoder.set(settings.high, MaskArgs::high);
        return CommandEncoder::Size{};
    };
    mask_kernel_->setup_callback = bind_levels;
    contrast_kernel_->setup_callback = bind_levels;
    eroded_mix_kernel_->setup_callback = [this](CommandEncoder& encoder) {
        // Resolved at launch, so this is whichever texture holds the working image after the swaps
        // so far.
        encoder.set(halation_source_, ErodedMixArgs::image);
        encoder.set(halation_settings(state_.halation_options).smoothness, ErodedMixArgs::amount);
        return CommandEncoder::Size{};
    };
    layer_kernel_->setup_callback = [this](CommandEncoder& encoder) {
        const HalationSettings settings = halation_settings(state_.halation_options);
        encoder.set(halation_source_, LayerArgs::halation_source);
        encoder.set(halation_glow_, LayerArgs::halation_glow);
        encoder.set(halation_mask_, LayerArgs::halation_mask);
        encoder.set(settings.mask_view, LayerArgs::mask_view);
        encoder.set(settings.opacity, LayerArgs::opacity);
        encoder.set(settings.threshold, LayerArgs::threshold);
        encoder.set(settings.low, LayerArgs::low);
        encoder.set(settings.high, LayerArgs::high);
        encoder.set(settings.global_diffusion, LayerArgs::global_diffusion);
        encoder.set(settings.inverse_power, LayerArgs::inverse_power);
        encoder.set(settings.blue_compensation, LayerArgs::blue_compensation);
        encoder.set(settings.power, LayerArgs::power);
        encoder.set(overscan_mask_or_white(), LayerArgs::overscan_mask);
        return CommandEncoder::Size{};
    };
}

HalationKernel::~HalationKernel() = default;

// Call the textures A (source), B (glow) and C (mask). The frame is reduced into A, and the eroded
// mix goes to B, which becomes the source. The contrast step writes the light into A, now the
// glow. The second mix goes to C, which becomes the source, leaving B free for the mask. The layer
// thus reads C, A and B.
void HalationKernel::process() {
    make_working_textures();
    ResampleKernel::process();

    const HalationSettings settings = halation_settings(state_.halation_options);
    // The working image mixed towards its erosion, which takes single bright texels out of the
    // light that scatters; the mix lands in a free working texture, which then takes its place.
    eroded_mix_kernel_->process(halation_source_, halation_glow_);
    std::swap(halation_source_, halation_glow_);
    // Must run before the next swap: it reads the working image that the mask step later
    // overwrites.
    contrast_kernel_->process(halation_source_, halation_glow_);
    // The smoothed image the layer reads: the frame mixed towards the working image's erosion,
    // into the mask's texture while the mask is not made yet.
    eroded_mix_kernel_->process(get_source(), halation_mask_);
    std::swap(halation_source_, halation_mask_);

    // The mask is taken from the full-size frame, not from the smoothed image, and written at the
    // working size.
    mask_kernel_->process(get_source(), halation_mask_);
    DilateKernel(get_command_queue(), nullptr, nullptr, settings.dilation_size, 1,
                 get_wait_until_completed(), get_library_path())
        .process(halation_mask_, halation_mask_);
    // Blurs the mask after its dilation, so the widened highlights get soft edges.
    spread();

    layer_kernel_->process(get_source(), destination_);
    release_working_textures();
}

// The highlight mask and the scattering light, spread by red and green blurs: both at the
// radii, then the light once more at radii widened by Amplify.
void HalationKernel::spread() {
    const states::Halation& halation = state_.halation_options;
    const HalationSettings settings = halation_settings(halation);
    // Radii are in working-image pixels, hence the working height and not the source's.
    const HalationRadii radii =
        halation_radii(halation, static_cast<float>(halation_source_->get_height()));
    // The radius given here is only a starting value; set_radius() replaces it before the first
    // launch.
    GaussianBlur blur(get_command_queue(), halation_source_, halation_glow_,
                      {halation.local_diffusion.value, 0.0f, 0.0f, 0.0f}, ChannelOptions{}, 0,
                      blur_accuracy, get_wait_until_completed(), get_library_path());
    blur.set_channel_options(halation_first_blur_options(settings.power));
    blur.set_radius({radii.red, radii.green, 0.0f, 0.0f});
    // Mask and light share the first pass, with the same options and radii; only the light goes
    // through the second.
    blur.process(halation_mask_, halation_mask_);
    blur.process(halation_glow_, halation_glow_);

    // Power 0.5 turns a red radius of 10 into 15; power 0 repeats the first radii.
    const float widening = settings.power + 1.0f;
    blur.set_channel_options(halation_second_blur_options());
    blur.set_radius({radii.red * widening, radii.green * widening, 0.0f, 0.0f});
    blur.process(halation_glow_, halation_glow_);
}

// Returns the full-size output, while the base's own destination is the working image during
// process().
const Texture& HalationKernel::get_destination() const {
    return destination_;
}

void HalationKernel::set_destination(const Texture& destination) {
    destination_ = destination;
}

void HalationKernel::update(const State& state) {
    state_ = state;
}

void HalationKernel::set_overscan_mask(const Texture& mask) {
    overscan_mask_ = mask;
}

const Texture& HalationKernel::get_overscan_mask() const {
    return overscan_mask_;
}

TextureDesc HalationKernel::working_desc() const {
    const Texture& source = get_source();
    const float scale = halation_working_scale(state_.halation_options.basic_size,
                                               static_cast<float>(source->get_height()));
    TextureDesc desc = source->get_desc();
    // Sizes are cut to whole pixels, then held at 1 or more: 4096 x 1024 with a basic_size of 0.5
    // scales by 1/2048 to 2 x 0.5, which becomes 2 x 1.
    desc.width = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(static_cast<float>(desc.width) * scale));
    desc.height = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(static_cast<float>(desc.height) * scale));
    desc.mem_flags = 8;
    desc.pixel_format = default_pixel_format;
    return desc;
}

void HalationKernel::make_working_textures() {
    if (get_source() == nullptr) {
        // The base launch then has neither texture and fails with its own message.
        release_working_textures();
        return;
    }
    const TextureDesc working = working_desc();
    // One description for all three is what lets process() swap them freely. A texture that
    // already has the right extent is kept.
    for (Texture* texture : {&halation_glow_, &halation_source_, &halation_mask_}) {
        if (!has_extent(*texture, working)) {
            *texture = working.make(get_command_queue());
        }
    }
    // Has to follow the loop, so that the base writes into the texture just made and not an
    // earlier one.
    ResampleKernel::set_destination(halation_source_);
}

void HalationKernel::release_working_textures() {
    // The base's destination is cleared as well, or it would go on referring to a working texture.
    ResampleKernel::set_destination(nullptr);
    halation_source_.reset();
    halation_mask_.reset();
    halation_glow_.reset();
}

// Needs a source. The white mask is stored in overscan_mask_, so get_overscan_mask() returns it
// from then on; setting a null mask makes the next launch create another.
const Texture& HalationKernel::overscan_mask_or_white() {
    if (overscan_mask_ == nullptr) {
        overscan_mask_ = white_mask(get_command_queue(), get_source()->get_desc());
    }
    return overscan_mask_;
}

}  // namespace talvoren
