#pragma once

#include <cstddef>

#include "kernels/core/kernel.h"
#include "states/state.h"

namespace talvoren {

// The input stage's white balance ("kernel_white_balance"): temperature and tint of
// `input.wb`, remapped.
class WBKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t { source, destination, temperature, tint };
    };

    WBKernel(const void* command_queue, const State& state, const Texture& source,
             const Texture& destination, bool wait_until_completed,
             const std::string& library_path);

    void update(const State& state);
    void setup(CommandEncoder& encoder) override;

  private:
    State state_;
};

}  // namespace talvoren
