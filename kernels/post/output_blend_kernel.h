#pragma once

#include <cstddef>
#include <string>

#include "kernels/core/kernel.h"
#include "states/state.h"

namespace talvoren {

// Mixes the render's unprocessed input with the processed source by the output opacity
// ("kernel_talvoren_output_blend"); at full opacity only the processed frame shows.
class OutputBlendKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t { source, destination, input, opacity };
    };

    OutputBlendKernel(const void* command_queue, const State& state, const Texture& input,
                      const Texture& source, const Texture& destination, bool wait_until_completed,
                      const std::string& library_path);
    ~OutputBlendKernel() override;

    void update(const State& state);
    void set_input(const Texture& input);
    // Without an unprocessed input the source stands in for it, so the frame passes unchanged.
    void setup(CommandEncoder& encoder) override;

  private:
    State state_;
    Texture input_;
};

}  // namespace talvoren
