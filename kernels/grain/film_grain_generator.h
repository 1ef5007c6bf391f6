#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kernels/core/kernel.h"
#include "states/grain.h"

namespace talvoren {

// Draws the film's grain texture: one texel per grain site of the film at its canvas size,
// independent of the picture ("kernel_film_grain_generator", or its "_8bit" twin for an rgba8
// texture). Every launch draws a new random number, so every render gets a new pattern.
class FilmGrainGenerator : public Kernel {
  public:
    struct Options {
        int octaves = 1;  // cluster sizes summed, each half the last
        float cluster_size = 0.0f;
        float scale = 1.0f;  // the Size slider, clamped to 0.5 .. 1.4
        int clustered = 1;   // 0 draws every texel on its own
        float color = 0.5f;  // chroma, 0 .. 1
        float rotation = 0.0f;
        int unused = 0;  // carried, not bound
        bool is_8bit = false;
    };

    struct Args {
        enum : std::size_t {
            source,
            destination,
            octaves,
            cluster_size,
            scale,
            clustered,
            color,
            rotation,
            random,
        };
    };

    FilmGrainGenerator(const void* command_queue, const Options& options, const Texture& source,
                       const Texture& destination, bool wait_until_completed,
                       const std::string& library_path);

    void setup(CommandEncoder& encoder) override;

    // Restarts the random numbers of every generator from `seed` (a test hook).
    static void reseed(std::uint32_t seed);

  private:
    Options options_;
};

// The options both grain kernels take from the record on every update: cluster size and
// rotation as they are, scale clamped to 0.5 .. 1.4, colour normalised when `is_colored` and
// 1.0 otherwise.
FilmGrainGenerator::Options grain_generator_options(const states::Grain& grain);

}  // namespace talvoren
