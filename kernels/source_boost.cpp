/*
 * Hands the developer settings and the camera's exposure compensation to the boost kernel. The
 * state is stored at construction or by update and read in setup, so a new state counts from the
 * next setup.
 */
#include "kernels/source_boost.h"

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
    // Exposure compensation is bound as it stands, while the four sliders after it go through
    // range_remap.
    encoder.set(state_.input.camera.exposure.compensation, 2);
    encoder.set(range_remap(developer.contrast), 3);
    encoder.set(range_remap(developer.midtone_point), 4);
    encoder.set(range_remap(developer.color_contrast), 5);
    encoder.set(range_remap(developer.color_boost), 6);
    // The switch is bound beside the sliders, which are set whether it is on or off.
    encoder.set(developer.enabled, 7);
}

}  // namespace talvoren
