#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kernels/core/kernel.h"
#include "kernels/grain/film_grain_generator.h"
#include "states/state.h"

namespace talvoren {

// Scan grain (`grain_options`.`type` 1): the noise of a film scan. The frame is softened into
// the destination, then "kernel_scan_grain" draws the noise over it in place, in one pass and
// without a grain texture. Every launch draws a new random number from this kernel's own
// sequence.
class ScanGrainKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t {
            source,
            destination,
            size,
            amount,
            shadows,
            midtones,
            highlights,
            cluster_size,
            clustered,
            color,
            rotation,
            random,
        };
    };

    // `canvas_size` is taken from the State here, once; update() leaves it.
    ScanGrainKernel(const void* command_queue, const State& state, const Texture& source,
                    const Texture& destination, bool wait_until_completed,
                    const std::string& library_path);

    void update(const State& state);
    // Without a source or a destination nothing happens.
    using Kernel::process;
    void process() override;

    // e = max(Cw / W, Ch / H) for the canvas (Cw, Ch) and the destination's extent.
    float canvas_ratio() const;
    // max(normalise(scale) x remap(resolution_factor) / e, 0) x 1.87 x the amount's level.
    float softening_radius() const;

    const FilmGrainGenerator::Options& get_options() const { return options_; }

    // Restarts the random numbers of every scan grain from `seed` (a test hook).
    static void reseed(std::uint32_t seed);

  private:
    void bind(CommandEncoder& encoder) const;

    State state_;
    states::Grain::CanvasSize canvas_size_;
    FilmGrainGenerator::Options options_;
};

}  // namespace talvoren
