#pragma once

#include <cstddef>

#include "kernels/core/kernel.h"
#include "states/state.h"

namespace talvoren {

// The developer step for camera sources ("kernel_talvoren_source_boost"): the camera record's
// exposure compensation and the developer's contrast, midtone point, colour contrast and colour
// boost, before the camera profile is applied.
class SourceBoost : public Kernel {
  public:
    struct Args {
        enum : std::size_t {
            source,
            destination,
            compensation,
            contrast,
            midtone,
            color_contrast,
            color_boost,
            developer
        };
    };

    SourceBoost(const void* command_queue, const State& state, const Texture& source,
                const Texture& destination, bool wait_until_completed,
                const std::string& library_path);

    void update(const State& state);
    void setup(CommandEncoder& encoder) override;

  private:
    State state_;
};

}  // namespace talvoren
