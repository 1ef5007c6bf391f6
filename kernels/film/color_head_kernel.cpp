/*
 * Turns the print stage's filter, toning and gate mask settings into launch arguments, working
 * from a private copy of the State. update() and set_overscan_mask() only store what they are
 * given, and setup() reads it, so a change takes effect at the next setup(). Argument slots follow
 * the order of Args, which puts overscan_mask at 2 and density_mode at 12.
 */
#include "kernels/film/color_head_kernel.h"

#include "kernels/core/require_textures.h"
#include "kernels/overscan/white_mask.h"

namespace talvoren {

ColorHeadKernel::ColorHeadKernel(const void* command_queue, const State& state,
                                 const Texture& source, const Texture& destination,
                                 bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_color_head", source, destination, wait_until_completed,
             library_path),
      state_(state) {}

ColorHeadKernel::~ColorHeadKernel() = default;

void ColorHeadKernel::update(const State& state) {
    state_ = state;
}

void ColorHeadKernel::set_overscan_mask(const Texture& mask) {
    overscan_mask_ = mask;
}

void ColorHeadKernel::setup(CommandEncoder& encoder) {
    // Has to come first: the fallback mask below dereferences the source, and a missing texture
    // throws here before that.
    require_textures(get_name(), get_source(), get_destination());
    if (overscan_mask_) {
        encoder.set(overscan_mask_, Args::overscan_mask);
    } else {
        // White rather than unwritten memory, so that no gate means the whole frame.
        if (!fallback_mask_) {
            // Made from the source of that launch and then reused, also when a gate mask is set
            // and later cleared.
            fallback_mask_ = white_mask(get_command_queue(), get_source()->get_desc());
        }
        encoder.set(fallback_mask_, Args::overscan_mask);
    }
    const states::Print& print = state_.print_options;
    const states::ColorHead& head = print.color_head;
    // Toning off binds zeros whatever its records hold.
    const bool toning = print.toning.enabled;
    encoder.set(range_remap(head.yellow), Args::yellow);
    encoder.set(range_remap(head.magenta), Args::magenta);
    encoder.set(range_remap(head.cyan), Args::cyan);
    encoder.set(1.0f, Args::filter_scale);
    encoder.set(range_remap(head.preserve_exposure), Args::preserve_exposure);
    encoder.set(toning ? range_remap(print.toning.shadows) : 0.0f, Args::shadows);
    encoder.set(toning ? range_remap(print.toning.midtones) : 0.0f, Args::midtones);
    encoder.set(toning ? range_remap(print.toning.highlights) : 0.0f, Args::highlights);
    encoder.set(range_remap(head.blending.opacity), Args::opacity);
    // Binds 2 when density is preserved and 0 otherwise.
    encoder.set(head.preserve_density ? preserve_density_mode : 0, Args::density_mode);
}

}  // namespace talvoren
