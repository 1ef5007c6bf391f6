/*
 * Binds the camera exposure and developer settings of its own State copy at each launch; update()
 * swaps that copy, so new settings show from the next launch.
 */
#include "kernels/input/source_boost.h"

namespace talvoren {

SourceBoost::SourceBoost(const void* command_queue, const State& state, const Texture& source,
                         const Texture& destination, bool wait_until_completed,
                         const std::string& library_path)
    : Kernel(command_queue, "kernel_talvoren_source_boost", source, destination,
             wait_until_completed, library_path),
      state_(state) {}

void SourceBoost::update(const State& state) {
    state_ = state;
}

void SourceBoost::setup(CommandEncoder& encoder) {
    const states::Developer& developer = state_.input.developer;
    // Compensation goes to the kernel as stored, while the four developer values pass through
    // range_remap first.
    encoder.set(state_.input.camera.exposure.compensation, Args::compensation);
    encoder.set(range_remap(developer.contrast), Args::contrast);
    encoder.set(range_remap(developer.midtone_point), Args::midtone);
    encoder.set(range_remap(developer.color_contrast), Args::color_contrast);
    encoder.set(range_remap(developer.color_boost), Args::color_boost);
    // The values above are bound even when the developer is off; this flag tells the kernel which
    // case it is in.
    encoder.set(developer.enabled, Args::developer);
}

}  // namespace talvoren
