/*
 * Uploads the params, makes the mask texture and runs the gate-layer pass. The process() call
 * prepares the two resources that the constructor leaves empty, and setup() binds them beside the
 * border pieces and strips.
 */
#include "kernels/overscan/overscan_assemble_kernel.h"

namespace talvoren {

OverscanAssembleKernel::OverscanAssembleKernel(
    const void* command_queue, const Texture& source, const Texture& destination,
    const Texture& left, const Texture& right, const Texture& top, const Texture& bottom,
    const Texture& first_perforation, const Texture& second_perforation,
    const OverscanAssembleParams& params, bool wait_until_completed,
    const std::string& library_path)
    : Kernel(command_queue, "kernel_talvoren_overscan", source, destination, wait_until_completed,
             library_path),
      params_(params),
      left_(left),
      right_(right),
      top_(top),
      bottom_(bottom),
      first_perforation_(first_perforation),
      second_perforation_(second_perforation) {}

OverscanAssembleKernel::~OverscanAssembleKernel() = default;

void OverscanAssembleKernel::process() {
    // The upload is asynchronous; params_ outlives the launch that reads it.
    params_buffer_ =
        MemoryHolder::Make(get_command_queue(), params_.floats.data(), sizeof params_.floats, 1);
    // Made once and kept, so later runs write into the same mask texture.
    if (!mask_) {
        mask_ = TextureHolder::Make(get_command_queue(), get_destination()->get_desc());
    }
    // Must stay last: setup() binds params_buffer_ and mask_, which are both empty before the
    // first run.
    Kernel::process();
}

// Slots 0 and 1, source and destination, are not bound here. The numbers come from the order of
// Args.
void OverscanAssembleKernel::setup(CommandEncoder& encoder) {
    encoder.set(left_, Args::left);
    encoder.set(right_, Args::right);
    encoder.set(top_, Args::top);
    encoder.set(bottom_, Args::bottom);
    encoder.set(first_perforation_, Args::first_perforation);
    encoder.set(second_perforation_, Args::second_perforation);
    encoder.set(mask_, Args::mask);
    encoder.set(params_buffer_, Args::params);
}

}  // namespace talvoren
