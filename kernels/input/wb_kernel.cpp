/*
 * Binds the remapped temperature and tint of a stored State copy at each launch.
 */
#include "kernels/input/wb_kernel.h"

namespace talvoren {

WBKernel::WBKernel(const void* command_queue, const State& state, const Texture& source,
                   const Texture& destination, bool wait_until_completed,
                   const std::string& library_path)
    : Kernel(command_queue, "kernel_white_balance", source, destination, wait_until_completed,
             library_path),
      state_(state) {}

void WBKernel::update(const State& state) {
    // The whole State is copied, so later changes to the caller's object need another update() to
    // have an effect here.
    state_ = state;
}

void WBKernel::setup(CommandEncoder& encoder) {
    encoder.set(range_remap(state_.input.wb.temperature), Args::temperature);
    encoder.set(range_remap(state_.input.wb.tint), Args::tint);
}

}  // namespace talvoren
