/*
 * Binds the black and white points, impact and mode of the expand step from a stored State, which
 * update() replaces whole for the next setup().
 */
#include "kernels/film/film_expand_kernel.h"

namespace talvoren {

FilmExpandKernel::FilmExpandKernel(const void* command_queue, const State& state,
                                   const Texture& source, const Texture& destination,
                                   bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_film_expand", source, destination, wait_until_completed,
             library_path),
      state_(state) {}

FilmExpandKernel::~FilmExpandKernel() = default;

void FilmExpandKernel::update(const State& state) {
    state_ = state;
}

void FilmExpandKernel::setup(CommandEncoder& encoder) {
    const states::Expand& expand = state_.expand;
    encoder.set(expand.blacks.value / 100.0f, Args::blacks);
    encoder.set(expand.whites.value / 100.0f, Args::whites);
    // Bound as stored, unlike the percentages above, where 5 becomes 0.05.
    encoder.set(expand.value.impact, Args::impact);
    // The mode's integer value is what gets bound, so renumbering the modes changes this argument.
    encoder.set(static_cast<int>(expand.value.mode), Args::mode);
}

}  // namespace talvoren
