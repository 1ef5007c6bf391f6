/*
 * Renders scan grain in two steps: the source is softened into the destination, then the noise
 * kernel reads and writes that same destination. The softening radius and the kernel's arguments
 * are worked out from the stored State at each launch, so update() only has to replace the State
 * and the generator options. The random numbers come from one sequence shared by all instances.
 */
#include "kernels/grain/scan_grain_kernel.h"

#include <algorithm>

#include "kernels/grain/grain_seeds.h"
#include "kernels/grain/grain_settings.h"
#include "kernels/grain/grain_softening.h"

namespace talvoren {
namespace {

// Built on first use, which C++ makes safe across threads; the one object is why reseed() can be
// static and reaches every instance.
GrainSeeds& seeds() {
    static GrainSeeds instance;
    return instance;
}

}  // namespace

ScanGrainKernel::ScanGrainKernel(const void* command_queue, const State& state,
                                 const Texture& source, const Texture& destination,
                                 bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_scan_grain", source, destination, wait_until_completed,
             library_path),
      state_(state),
      canvas_size_(state.grain_options.canvas_size) {
    update(state);
}

void ScanGrainKernel::update(const State& state) {
    state_ = state;
    options_ = grain_generator_options(state_.grain_options);
}

void ScanGrainKernel::process() {
    const Texture& destination = get_destination();
    if (get_source() == nullptr || destination == nullptr) {
        return;
    }
    // This has to come first: the launch below takes its input from the destination, not from the
    // source.
    soften_for_grain(*this, state_.grain_options.resolution_type, softening_radius(), get_source(),
                     destination);
    execute([this, &destination](CommandEncoder& encoder) {
        bind(encoder);
        return encoder_size_from_texture(destination);
    });
}

float ScanGrainKernel::canvas_ratio() const {
    const Texture& destination = get_destination();
    const auto width = static_cast<float>(destination->get_width());
    const auto height = static_cast<float>(destination->get_height());
    // The larger ratio wins: a 36 x 24 canvas on 1920 x 1080 gives max(0.01875, 0.0222) = 0.0222.
    // A destination must be set.
    return std::max(canvas_size_.width / width, canvas_size_.height / height);
}

float ScanGrainKernel::softening_radius() const {
    const states::Grain& grain = state_.grain_options;
    // A negative spread becomes 0, so the radius does not go negative through the scale or the
    // resolution factor.
    const float spread =
        std::max(normalise(grain.scale) * remap(grain.resolution_factor) / canvas_ratio(), 0.0f);
    return spread * 1.87f * grain_level_curve(grain.amount);
}

void ScanGrainKernel::reseed(std::uint32_t seed) {
    seeds().reseed(seed);
}

void ScanGrainKernel::bind(CommandEncoder& encoder) const {
    const states::Grain& grain = state_.grain_options;
    const Texture& destination = get_destination();
    // The noise keeps its look on any frame: sizes are set for 1920 x 1080.
    const float frame_scale = std::max(static_cast<float>(destination->get_width()) / 1920.0f,
                                       static_cast<float>(destination->get_height()) / 1080.0f);
    // Bound to both slots because the destination already holds the softened frame.
    encoder.set(destination, Args::source);
    encoder.set(destination, Args::destination);
    // A 3840 x 2160 frame has frame_scale 2, so the noise is twice as many pixels wide and looks
    // the same size.
    encoder.set(frame_scale * normalise(grain.scale) * 2.4f, Args::size);
    encoder.set(grain_level_curve(grain.amount) * 0.5f, Args::amount);
    encoder.set(grain_level_curve(grain.shadows), Args::shadows);
    encoder.set(grain_level_curve(grain.midtones), Args::midtones);
    encoder.set(grain_level_curve(grain.highlights), Args::highlights);
    encoder.set(options_.cluster_size, Args::cluster_size);
    encoder.set(options_.clustered, Args::clustered);
    encoder.set(options_.color, Args::color);
    encoder.set(options_.rotation, Args::rotation);
    // Drawn while binding, so each launch moves the shared sequence on by one number.
    encoder.set(seeds().draw(), Args::random);
}

}  // namespace talvoren
