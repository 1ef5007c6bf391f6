#pragma once

#include <cstddef>
#include <string>

#include "kernels/core/kernel.h"
#include "states/state.h"

namespace talvoren {

// The black and white points of `expand` ("kernel_film_expand"): the range between them is
// stretched over 0..1, per channel or on the luminance alone.
class FilmExpandKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t { source, destination, blacks, whites, impact, mode };
    };

    FilmExpandKernel(const void* command_queue, const State& state, const Texture& source,
                     const Texture& destination, bool wait_until_completed,
                     const std::string& library_path);
    ~FilmExpandKernel() override;

    void update(const State& state);
    void setup(CommandEncoder& encoder) override;

  private:
    State state_;
};

}  // namespace talvoren
