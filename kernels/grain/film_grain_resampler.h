#pragma once

#include <cstddef>
#include <string>

#include "kernels/core/kernel.h"
#include "states/state.h"

namespace talvoren {
namespace impl {

// Lays the grain texture over the softened frame, in place, by the tone range of each pixel
// and the gate mask ("kernel_film_grain_resampler", or its "_8bit" twin for an rgba8 grain
// texture). Without an overscan mask it makes a white 1 x 1 one with the source's description
// for its launch, so the grain covers the whole frame.
class FilmGrainKernelImpl : public talvoren::Kernel {
  public:
    struct Args {
        enum : std::size_t {
            source,
            destination,
            grain,
            size,
            amount,
            shadows,
            midtones,
            highlights,
            overscan_mask,
        };
    };

    FilmGrainKernelImpl(const void* command_queue, const State& state, bool is_8bit,
                        const Texture& source, const Texture& destination, const Texture& grain,
                        const Texture& overscan_mask, bool wait_until_completed,
                        const std::string& library_path);

    void setup(CommandEncoder& encoder) override;

  private:
    State state_;
    Texture grain_;
    Texture overscan_mask_;
};

}  // namespace impl
}  // namespace talvoren
