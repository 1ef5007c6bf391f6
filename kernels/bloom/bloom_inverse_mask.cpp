/*
 * Writes the reversed light into the mask, then blurs the mask onto itself, so the source is read
 * by the first launch alone and stays unchanged.
 */
#include "kernels/bloom/bloom_inverse_mask.h"

#include "kernels/blur/fast_blur.h"
#include "kernels/core/require_textures.h"

namespace talvoren {

// The blur in process() takes its wait flag and path from the getters, so it follows these
// defaults too and not the caller's values.
FilmBloomInverseMask::FilmBloomInverseMask(const void* command_queue, float radius,
                                           const Texture& source, const Texture& destination,
                                           bool /*wait_until_completed*/,
                                           const std::string& /*library_path*/)
    : Kernel(command_queue, "kernel_glowReveresedEdges", source, destination,
             default_wait_until_completed, std::string()),
      radius_(radius) {}

FilmBloomInverseMask::~FilmBloomInverseMask() = default;

void FilmBloomInverseMask::process() {
    const Texture& destination = get_destination();
    require_textures(get_name(), get_source(), destination);
    // The launch is sized by the mask, not by the source.
    execute([&](CommandEncoder& encoder) {
        encoder.set(get_source(), Args::source);
        encoder.set(destination, Args::destination);
        encoder.set(true, Args::reversed);
        return encoder_size_from_texture(destination);
    });
    FastBlur(get_command_queue(), destination, destination, radius_, get_wait_until_completed(),
             get_library_path())
        .process();
}

}  // namespace talvoren
