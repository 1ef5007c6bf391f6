/*
 * Feeds the blend kernel from a stored state and an optional extra texture: update and set_input
 * only replace those members, and setup reads both when it binds arguments, so a change counts
 * from the next setup on.
 */
#include "kernels/post/output_blend_kernel.h"

namespace talvoren {

OutputBlendKernel::OutputBlendKernel(const void* command_queue, const State& state,
                                     const Texture& input, const Texture& source,
                                     const Texture& destination, bool wait_until_completed,
                                     const std::string& library_path)
    : Kernel(command_queue, "kernel_talvoren_output_blend", source, destination,
             wait_until_completed, library_path),
      state_(state),
      input_(input) {}

OutputBlendKernel::~OutputBlendKernel() = default;

void OutputBlendKernel::update(const State& state) {
    state_ = state;
}

void OutputBlendKernel::set_input(const Texture& input) {
    input_ = input;
}

// Binds just the two arguments this class adds; source and destination were handed to the base at
// construction.
void OutputBlendKernel::setup(CommandEncoder& encoder) {
    encoder.set(input_ ? input_ : get_source(), Args::input);
    encoder.set(range_remap(state_.output.opacity), Args::opacity);
}

}  // namespace talvoren
