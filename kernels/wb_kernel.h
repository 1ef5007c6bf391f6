#pragma once

#include "kernels/kernel.h"
#include "states/state.h"

namespace talvoren {

// The input stage's white balance ("kernel_white_balance"): temperature and tint of
// `input.wb`, remapped, as arguments 2 and 3.
class WBKernel : public Kernel {
  public:
    WBKernel(const void* command_queue, const State& state, const Texture& source,
             const Texture& destination, bool wait_until_completed,
             const std::string& library_path);

    void update(const State& state);
    void setup(CommandEncoder& encoder) override;

  private:
    State state_;
};

}  // namespace talvoren
