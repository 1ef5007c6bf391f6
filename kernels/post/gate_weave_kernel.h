#pragma once

#include <cstddef>
#include <string>

#include "kernels/core/kernel.h"
#include "states/state.h"

namespace talvoren {

// Shakes the frame as film weaves in the gate ("kernel_gate_weave"): this frame's scale, shifts
// and angle, which the curve set wrote into the State's `gate_weave` record, bound as they stand.
// The source is copied to floats first, so source and destination may be one texture; a float
// source other than the destination is read as it is.
class GateWeaveKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t { source, destination, scale, translate_x, translate_y, angle };
    };

    GateWeaveKernel(const void* command_queue, const State& state, const Texture& source,
                    const Texture& destination, bool wait_until_completed,
                    const std::string& library_path);
    ~GateWeaveKernel() override;

    using Kernel::process;
    void process() override;
    void setup(CommandEncoder& encoder) override;

  private:
    State state_;
    bool wait_until_completed_;
};

}  // namespace talvoren
