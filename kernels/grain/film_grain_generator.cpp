/*
 * Launches the kernel that draws the grain, with options fixed at construction and a random number
 * drawn in setup(). The options come from the grain record through grain_generator_options(),
 * which leaves is_8bit for the caller to set before construction, as it picks the kernel.
 */
#include "kernels/grain/film_grain_generator.h"

#include <algorithm>

#include "kernels/grain/grain_seeds.h"
#include "kernels/grain/grain_settings.h"

namespace talvoren {
namespace {

GrainSeeds& seeds() {
    // Built once, on first use, even if several threads arrive together; all generators share it.
    static GrainSeeds instance;
    return instance;
}

}  // namespace

FilmGrainGenerator::FilmGrainGenerator(const void* command_queue, const Options& options,
                                       const Texture& source, const Texture& destination,
                                       bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue,
             options.is_8bit ? "kernel_film_grain_generator_8bit" : "kernel_film_grain_generator",
             source, destination, wait_until_completed, library_path),
      options_(options) {}

void FilmGrainGenerator::setup(CommandEncoder& encoder) {
    encoder.set(options_.octaves, Args::octaves);
    encoder.set(options_.cluster_size, Args::cluster_size);
    encoder.set(options_.scale, Args::scale);
    encoder.set(options_.clustered, Args::clustered);
    encoder.set(options_.color, Args::color);
    encoder.set(options_.rotation, Args::rotation);
    encoder.set(seeds().draw(), Args::random);
}

// Reseeds the shared source only: a thread with a live ThreadSeeds goes on drawing from its own.
void FilmGrainGenerator::reseed(std::uint32_t seed) {
    seeds().reseed(seed);
}

FilmGrainGenerator::Options grain_generator_options(const states::Grain& grain) {
    FilmGrainGenerator::Options options;
    options.octaves = 1;
    options.cluster_size = grain.cluster_size;
    // A scale of 2 becomes 1.4 and one of 0.1 becomes 0.5; the record is left as it is.
    options.scale = std::clamp(grain.scale.value, 0.5f, 1.4f);
    options.clustered = 1;
    options.color = grain.is_colored ? normalise(grain.color) : 1.0f;
    options.rotation = grain.rotation;
    options.unused = 0;
    return options;
}

}  // namespace talvoren
