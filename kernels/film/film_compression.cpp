/*
 * Binds the four settings of a highlight shoulder, held as a copy of one record of the State, so
 * edits elsewhere in the State have no effect here. update() replaces that copy and the next
 * setup() binds it.
 */
#include "kernels/film/film_compression.h"

namespace talvoren {

FilmCompression::FilmCompression(const void* command_queue, const State& state,
                                 const Texture& source, const Texture& destination,
                                 bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_talvoren_film_compression", source, destination,
             wait_until_completed, library_path),
      settings_(state.film_compression) {}

FilmCompression::~FilmCompression() = default;

void FilmCompression::update(const State& state) {
    settings_ = state.film_compression;
}

void FilmCompression::setup(CommandEncoder& encoder) {
    encoder.set(range_remap(settings_.impact), Args::impact);
    encoder.set(range_remap(settings_.range), Args::range);
    // The white point is a slider value in percent.
    encoder.set(settings_.white_point.value / 100.0f, Args::white_point);
    // Remapped like impact and range; only the white point is divided by 100, so 50 binds 0.5.
    encoder.set(range_remap(settings_.color_density), Args::color_density);
}

}  // namespace talvoren
