#include "kernels/post/gate_weave_kernel.h"

#include "kernels/core/pass_kernel.h"
#include "kernels/core/require_textures.h"

namespace talvoren {

GateWeaveKernel::GateWeaveKernel(const void* command_queue, const State& state,
                                 const Texture& source, const Texture& destination,
                                 bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_gate_weave", source, destination, wait_until_completed,
             library_path),
      state_(state),
      wait_until_completed_(wait_until_completed) {}

GateWeaveKernel::~GateWeaveKernel() = default;

void GateWeaveKernel::process() {
    require_textures("kernel_gate_weave", get_source(), get_destination());
    const Texture& destination = get_destination();
    TextureDesc desc = destination->get_desc();
    desc.pixel_format = TextureDesc::rgba32_float;
    const Texture copy = desc.make(destination->get_command_queue());
    PassKernel(destination->get_command_queue(), get_source(), copy, wait_until_completed_, "")
        .process();
    // The launch reads the copy; the caller's source is kept for the next frame.
    const Texture source = get_source();
    Kernel::set_source(copy);
    try {
        Kernel::process();
    } catch (...) {
        Kernel::set_source(source);
        throw;
    }
    Kernel::set_source(source);
}

void GateWeaveKernel::setup(CommandEncoder& encoder) {
    const states::GateWeave& weave = state_.gate_weave;
    encoder.set(weave.scale, Args::scale);
    encoder.set(weave.translate_x, Args::translate_x);
    encoder.set(weave.translate_y, Args::translate_y);
    encoder.set(weave.angle, Args::angle);
}

}  // namespace talvoren
