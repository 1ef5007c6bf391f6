#pragma once

#include <string>

#include "kernels/core/kernel.h"
#include "kernels/grain/film_grain_generator.h"
#include "kernels/overscan/overscan_mask.h"
#include "states/state.h"

namespace talvoren {

// Film grain (`grain_options`.`type` 0): the frame is softened to the film's resolution into the
// destination, a grain texture is drawn at the film's canvas size, and the grain is laid over
// the softened frame by the tone range of each pixel and the gate mask. The grain texture lives
// for one process() call. The kernel name is carried for messages; this kernel launches only
// its steps.
class FilmGrainKernel : public Kernel, public OverscanMask {
  public:
    // `canvas_size` is taken from the State here, once; update() leaves it.
    FilmGrainKernel(const void* command_queue, const State& state, const Texture& source,
                    const Texture& destination, bool wait_until_completed,
                    const std::string& library_path);

    void update(const State& state);
    // Without a source or a destination nothing happens.
    using Kernel::process;
    void process() override;
    void setup(CommandEncoder& encoder) override;

    void set_overscan_mask(const Texture& mask) override;
    const Texture& get_overscan_mask() const override;

    // e = max(Cw / W, Ch / H) for the canvas (Cw, Ch) and the destination's extent.
    float canvas_ratio() const;
    // max(normalise(scale) x remap(resolution_factor) / e, 0) x k x (0.3 a^2 + 0.7 a + 0.05),
    // a = normalise(amount), k 1.2 for resolution_type 1 and 1.6 otherwise.
    float softening_radius() const;
    // The destination's description at e times its extent, clamped to the device's 2D texture
    // limits and never below 1 x 1, in the temporaries' pixel format.
    TextureDesc grain_desc() const;

    const FilmGrainGenerator::Options& get_options() const { return options_; }

  private:
    State state_;
    states::Grain::CanvasSize canvas_size_;
    FilmGrainGenerator::Options options_;
    Texture overscan_mask_;
};

}  // namespace talvoren
