/*
 * Launches the transform once when source and destination have separate memory, and otherwise
 * renders into a temporary texture and copies that back. The same binding lambda serves both
 * routes, with only the target changing. The temporary outlives the call, so later frames can
 * reuse it.
 */
#include "kernels/transform/transform_kernel.h"

#include "kernels/core/pass_kernel.h"
#include "kernels/core/require_textures.h"
#include "src/platforms/cuda/texture_records.h"

namespace talvoren {

TransformKernel::TransformKernel(const void* command_queue, const TransformOptions& options,
                                 const Texture& source, const Texture& destination,
                                 bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_transformation", source, destination, wait_until_completed,
             library_path),
      options_(options) {}

TransformKernel::~TransformKernel() = default;

void TransformKernel::process() {
    const Texture& destination = get_destination();
    // Must come before require_textures, so that a missing destination ends quietly instead of
    // counting as an error.
    if (!destination) {
        return;
    }
    const Texture source = get_source();
    // The memory comparison below dereferences both textures, so they are checked first.
    require_textures(get_name(), source, destination);
    const auto bind = [&](const Texture& target) {
        execute([&](CommandEncoder& encoder) {
            encoder.set(source, Args::source);
            encoder.set(target, Args::destination);
            encoder.set(options_.scale_x, Args::scale_x);
            encoder.set(options_.scale_y, Args::scale_y);
            encoder.set(options_.translation_x, Args::translation_x);
            encoder.set(options_.translation_y, Args::translation_y);
            encoder.set(options_.rotation, Args::rotation);
            // The launch covers the target's extent, not the source's, so the two may differ in
            // size.
            return encoder_size_from_texture(target);
        });
    };
    // Only a destination that is the source's memory needs the temporary: each pixel reads the
    // source elsewhere than it writes.
    if (source->get_memory()->get_contents() != destination->get_memory()->get_contents()) {
        bind(destination);
        return;
    }
    // Kept from the last frame while the destination's description stays.
    if (!temporary_ || temporary_->get_desc() != destination->get_desc()) {
        // Lets go of the old temporary before the new one is made, so this kernel does not hold
        // both at once.
        temporary_.reset();
        temporary_ =
            TextureHolder::Make(get_command_queue(), destination->get_desc(), nullptr, false);
    }
    bind(temporary_);
    // Reads what the launch above wrote, so it has to follow it.
    PassKernel(get_command_queue(), temporary_, destination, get_wait_until_completed(), "")
        .process();
}

}  // namespace talvoren
