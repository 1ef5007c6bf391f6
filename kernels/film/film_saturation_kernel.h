/*
 * Declares a one-pass saturation kernel that works from its own copy of the State, so a changed
 * slider takes effect only after update().
 */
#pragma once

#include <cstddef>
#include <string>

#include "kernels/core/kernel.h"
#include "states/state.h"

namespace talvoren {

// The print saturation of `print_options` ("kernel_film_saturation"), about each pixel's
// luminance.
class FilmSaturationKernel : public Kernel {
  public:
    struct Args {
        // The order fixes the argument positions: reserved is 2 and saturation 3. Dropping
        // reserved would move saturation to 2.
        enum : std::size_t { source, destination, reserved, saturation };
    };

    FilmSaturationKernel(const void* command_queue, const State& state, const Texture& source,
                         const Texture& destination, bool wait_until_completed,
                         const std::string& library_path);
    ~FilmSaturationKernel() override;

    void update(const State& state);
    void setup(CommandEncoder& encoder) override;

  private:
    State state_;
};

}  // namespace talvoren
