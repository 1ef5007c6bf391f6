/*
 * Binds the grain texture, the tone settings and the gate mask for the blending launch. Slider
 * values are mapped in setup(), the size by remap() and the four levels by one shared curve, while
 * the kernel variant is fixed at construction and has to match the grain's format.
 */
#include "kernels/grain/film_grain_resampler.h"

#include "kernels/grain/grain_settings.h"
#include "kernels/overscan/white_mask.h"

namespace talvoren::impl {

FilmGrainKernelImpl::FilmGrainKernelImpl(const void* command_queue, const State& state,
                                         bool is_8bit, const Texture& source,
                                         const Texture& destination, const Texture& grain,
                                         const Texture& overscan_mask, bool wait_until_completed,
                                         const std::string& library_path)
    : talvoren::Kernel(command_queue,
                       is_8bit ? "kernel_film_grain_resampler_8bit" : "kernel_film_grain_resampler",
                       source, destination, wait_until_completed, library_path),
      state_(state),
      grain_(grain),
      overscan_mask_(overscan_mask) {}

void FilmGrainKernelImpl::setup(CommandEncoder& encoder) {
    const states::Grain& grain = state_.grain_options;
    // The mask slot is bound in every case, so a missing mask is made first, which needs a
    // non-null source. It stays in the member, and a second launch reuses it.
    if (overscan_mask_ == nullptr) {
        overscan_mask_ = white_mask(get_command_queue(), get_source()->get_desc());
    }
    encoder.set(grain_, Args::grain);
    encoder.set(remap(grain.scale), Args::size);
    encoder.set(grain_level_curve(grain.amount), Args::amount);
    encoder.set(grain_level_curve(grain.shadows), Args::shadows);
    encoder.set(grain_level_curve(grain.midtones), Args::midtones);
    encoder.set(grain_level_curve(grain.highlights), Args::highlights);
    encoder.set(overscan_mask_, Args::overscan_mask);
}

}  // namespace talvoren::impl
