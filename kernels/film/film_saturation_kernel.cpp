/*
 * Passes the print saturation to its kernel: update() stores the State, and the next setup() reads
 * the slider from it.
 */
#include "kernels/film/film_saturation_kernel.h"

namespace talvoren {

FilmSaturationKernel::FilmSaturationKernel(const void* command_queue, const State& state,
                                           const Texture& source, const Texture& destination,
                                           bool wait_until_completed,
                                           const std::string& library_path)
    : Kernel(command_queue, "kernel_film_saturation", source, destination, wait_until_completed,
             library_path),
      state_(state) {}

FilmSaturationKernel::~FilmSaturationKernel() = default;

void FilmSaturationKernel::update(const State& state) {
    state_ = state;
}

void FilmSaturationKernel::setup(CommandEncoder& encoder) {
    // Gives the slot between the textures and the saturation a fixed value, so each index in Args
    // after the textures is set.
    encoder.set(0.0f, Args::reserved);
    encoder.set(range_remap(state_.print_options.saturation), Args::saturation);
}

}  // namespace talvoren
