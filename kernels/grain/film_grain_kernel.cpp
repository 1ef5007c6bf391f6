/*
 * Lays film grain over a frame in three steps: the source is softened or copied into the
 * destination, a grain texture is drawn, and the grain is blended onto the destination in place.
 * The order matters, since the last step reads what the first two have written. canvas_ratio()
 * links them: it divides the softening radius and multiplies the size of the grain texture.
 */
#include "kernels/grain/film_grain_kernel.h"

#include <algorithm>
#include <cstdint>

#include "kernels/core/pass_kernel.h"
#include "kernels/grain/film_grain_resampler.h"
#include "kernels/grain/grain_settings.h"
#include "kernels/grain/grain_softening.h"
#include "src/platforms/cuda/context.h"

namespace talvoren {
namespace {

// The extent e times `extent`, within the device's limit and at least 1.
std::uint64_t scaled_extent(std::uint64_t extent, float e, std::uint64_t limit) {
    // An extent of 1001 at e = 0.5 gives 500.5, cut to 500. The limit is applied while still in
    // float, because converting a float too large for the integer type is undefined.
    const float scaled = std::min(static_cast<float>(extent) * e, static_cast<float>(limit));
    // Not a number, or below one texel, gives one texel.
    return scaled >= 1.0f ? static_cast<std::uint64_t>(scaled) : 1;
}

}  // namespace

FilmGrainKernel::FilmGrainKernel(const void* command_queue, const State& state,
                                 const Texture& source, const Texture& destination,
                                 bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_talvoren_pass", source, destination, wait_until_completed,
             library_path),
      state_(state),
      canvas_size_(state.grain_options.canvas_size) {
    update(state);
}

void FilmGrainKernel::update(const State& state) {
    state_ = state;
    options_ = grain_generator_options(state_.grain_options);
}

void FilmGrainKernel::process() {
    const Texture& source = get_source();
    const Texture& destination = get_destination();
    if (source == nullptr || destination == nullptr) {
        return;
    }
    const float radius = softening_radius();
    if (radius > 0.0f) {
        soften_for_grain(*this, state_.grain_options.resolution_type, radius, source, destination);
    } else {
        // The resampler reads the destination in place.
        PassKernel(get_command_queue(), source, destination, get_wait_until_completed(),
                   get_library_path())
            .process();
    }

    const Texture grain = TextureHolder::Make(get_command_queue(), grain_desc());
    // A copy, because is_8bit is known only once the texture exists. It is read from the texture
    // itself, so the generator and the resampler both pick the variant that matches its format.
    FilmGrainGenerator::Options options = options_;
    options.is_8bit = grain->get_desc().pixel_format == TextureDesc::rgba8_uint;
    FilmGrainGenerator(get_command_queue(), options, source, grain, get_wait_until_completed(),
                       get_library_path())
        .process();
    // An unset mask is passed on as it is; the resampler puts a white one in its place.
    impl::FilmGrainKernelImpl(get_command_queue(), state_, options.is_8bit, destination,
                              destination, grain, overscan_mask_, get_wait_until_completed(),
                              get_library_path())
        .process();
}

// Nothing to bind: each step that process() launches binds its own arguments.
void FilmGrainKernel::setup(CommandEncoder&) {}

void FilmGrainKernel::set_overscan_mask(const Texture& mask) {
    overscan_mask_ = mask;
}

const Texture& FilmGrainKernel::get_overscan_mask() const {
    return overscan_mask_;
}

float FilmGrainKernel::canvas_ratio() const {
    const Texture& destination = get_destination();
    const auto width = static_cast<float>(destination->get_width());
    const auto height = static_cast<float>(destination->get_height());
    // A 6000 x 4000 canvas over a 3000 x 1000 destination gives max(2, 4) = 4. Taking the larger
    // ratio makes the scaled extent, 12000 x 4000, cover the canvas on both axes before any device
    // limit. Needs a destination, which process() checks first.
    return std::max(canvas_size_.width / width, canvas_size_.height / height);
}

float FilmGrainKernel::softening_radius() const {
    const states::Grain& grain = state_.grain_options;
    const float a = normalise(grain.amount);
    const float k = grain.resolution_type == 1 ? 1.2f : 1.6f;
    const float spread =
        std::max(normalise(grain.scale) * remap(grain.resolution_factor) / canvas_ratio(), 0.0f);
    // The polynomial runs from 0.05 at a = 0 to 1.05 at a = 1, so an amount of 0 still softens a
    // little: with a spread of 1 and k = 1.6 the radius is 0.08. A spread of 0 gives 0, and
    // process() then copies.
    return spread * k * (0.3f * a * a + 0.7f * a + 0.05f);
}

TextureDesc FilmGrainKernel::grain_desc() const {
    const cuda::TextureLimit limit =
        cuda::Context(get_command_queue()).get_texture_limit(TextureDesc::two_d);
    const float e = canvas_ratio();
    // Starts from the destination's description, so the fields not set below carry over to the
    // grain texture.
    TextureDesc desc = get_destination()->get_desc();
    desc.width = scaled_extent(desc.width, e, limit.width);
    desc.height = scaled_extent(desc.height, e, limit.height);
    desc.pixel_format = default_pixel_format;
    desc.mem_flags = 8;
    return desc;
}

}  // namespace talvoren
