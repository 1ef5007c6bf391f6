/*
 * Runs a window operation as pairs of one-dimensional passes. process() makes one intermediate
 * texture and calls run_pass() twice per iteration, feeding each result into the next. The derived
 * classes differ in the kernel name they hand to the base, so pass order, allocation and argument
 * binding are shared.
 */
#include "kernels/image_ops/morph_kernel.h"

#include "kernels/core/require_textures.h"

namespace talvoren {

MorphKernel::MorphKernel(const void* command_queue, const std::string& kernel_name,
                         const Texture& source, const Texture& destination, std::uint64_t size,
                         std::uint64_t iterations, bool wait_until_completed,
                         const std::string& library_path)
    : Kernel(command_queue, kernel_name, source, destination, wait_until_completed, library_path),
      size_(size),
      iterations_(iterations) {}

void MorphKernel::process() {
    const Texture& destination = get_destination();
    require_textures(get_name(), get_source(), destination);
    // The intermediate has the destination's extent, so both passes cover the same grid. Because
    // each pass writes to a texture other than the one it reads, source and destination may be the
    // same texture, as CAReductionKernel does with its mask.
    TextureDesc intermediate_desc = destination->get_desc();
    intermediate_desc.pixel_format = default_pixel_format;
    intermediate_desc.mem_flags = 8;
    const Texture intermediate = intermediate_desc.make(get_command_queue());
    // The handle is rebound after each round while the source member stays as it was. Two
    // iterations run source, intermediate, destination, intermediate, destination: four launches
    // in all.
    Texture input = get_source();
    for (std::uint64_t i = 0; i < iterations_; ++i) {
        run_pass(input, intermediate, 1, 0);
        run_pass(intermediate, destination, 0, 1);
        input = destination;
    }
}

// The step (x, y) is the axis the window runs along: (1, 0) across, (0, 1) down. The launch size
// comes from the output texture.
void MorphKernel::run_pass(const Texture& input, const Texture& output, int x, int y) {
    execute([&](CommandEncoder& encoder) {
        encoder.set(input, Args::source);
        encoder.set(output, Args::destination);
        // The kernel takes a 32-bit int, so size_ has to fit one although it is stored as 64 bits.
        encoder.set(static_cast<int>(size_), Args::size);
        encoder.set(CommandEncoder::vector<std::int32_t, 2>{x, y}, Args::direction);
        return encoder_size_from_texture(output);
    });
}

DilateKernel::DilateKernel(const void* command_queue, const Texture& source,
                           const Texture& destination, std::uint64_t size, std::uint64_t iterations,
                           bool wait_until_completed, const std::string& library_path)
    : MorphKernel(command_queue, "kernel_dilate", source, destination, size, iterations,
                  wait_until_completed, library_path) {}

ErodeKernel::ErodeKernel(const void* command_queue, const Texture& source,
                         const Texture& destination, std::uint64_t size, std::uint64_t iterations,
                         bool wait_until_completed, const std::string& library_path)
    : MorphKernel(command_queue, "kernel_erode", source, destination, size, iterations,
                  wait_until_completed, library_path) {}

SaturationAverage::SaturationAverage(const void* command_queue, const Texture& source,
                                     const Texture& destination, std::uint64_t size,
                                     std::uint64_t iterations, bool wait_until_completed,
                                     const std::string& library_path)
    : MorphKernel(command_queue, "kernel_saturation_average", source, destination, size, iterations,
                  wait_until_completed, library_path) {}

}  // namespace talvoren
