/*
 * Picks one of two blur kernels by resolution type, builds it as a temporary and runs it once from
 * source into destination.
 */
#include "kernels/grain/grain_softening.h"

#include "kernels/blur/fast_blur.h"
#include "kernels/blur/optical_resolution.h"
#include "kernels/core/channel_options.h"

namespace talvoren {

void soften_for_grain(const Kernel& owner, int resolution_type, float radius, const Texture& source,
                      const Texture& destination) {
    // Sharing the owner's queue puts the softening on the same queue as the grain launch that
    // follows it.
    const void* queue = owner.get_command_queue();
    const bool wait = owner.get_wait_until_completed();
    const std::string& library = owner.get_library_path();
    if (resolution_type != 0) {
        FastBlur(queue, nullptr, nullptr, radius, FastBlur::gaussian, wait, library)
            .process(source, destination);
        return;
    }
    OpticalResolution(queue, radius, ChannelOptions{}, 0, wait, library)
        .process(source, destination);
}

}  // namespace talvoren
