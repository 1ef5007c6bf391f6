/*
 * Binds a frame's weave values and launches the kernel, making sure first that it reads a float
 * texture apart from the one it writes. If the source isn't one already, process() copies it,
 * points the kernel at the copy for one launch and then puts the caller's source back.
 */
#include "kernels/post/gate_weave_kernel.h"

#include "kernels/core/pass_kernel.h"
#include "kernels/core/require_textures.h"

namespace talvoren {

// The State is copied here, so later changes to the caller's don't reach the launches of this
// instance.
GateWeaveKernel::GateWeaveKernel(const void* command_queue, const State& state,
                                 const Texture& source, const Texture& destination,
                                 bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_gate_weave", source, destination, wait_until_completed,
             library_path),
      state_(state),
      wait_until_completed_(wait_until_completed) {}

GateWeaveKernel::~GateWeaveKernel() = default;

namespace {

// A float source of the frame's extent other than the frame itself: the copy would equal it.
bool reads_source_as_it_is(const Texture& source, const Texture& destination) {
    // Comparing the handles is not enough: two textures can share one memory, and the launch would
    // then overwrite texels it has still to read.
    return source != destination && source->get_memory() != destination->get_memory() &&
           source->get_pixel_format() == TextureDesc::rgba32_float &&
           source->get_type() == destination->get_type() && source->get_depth() == 1 &&
           destination->get_depth() == 1 && source->get_width() == destination->get_width() &&
           source->get_height() == destination->get_height();
}

}  // namespace

void GateWeaveKernel::process() {
    // Has to come before the check below, which dereferences both textures.
    require_textures("kernel_gate_weave", get_source(), get_destination());
    const Texture& destination = get_destination();
    if (reads_source_as_it_is(get_source(), destination)) {
        Kernel::process();
        return;
    }
    // The copy takes its extent from the destination, not the source; only the pixel format is
    // changed.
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
        // Without this a failed launch would leave the kernel bound to the temporary copy.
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
