#include "kernels/image_ops/edges_detector.h"

#include "kernels/blur/fast_blur.h"
#include "kernels/core/require_textures.h"
#include "kernels/core/resample_kernel.h"

namespace talvoren {

EdgesDetector::EdgesDetector(const void* command_queue, const Options& options,
                             const Texture& source, const Texture& destination,
                             bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_derivative_edges", source, destination, wait_until_completed,
             library_path),
      options_(options) {}

EdgesDetector::~EdgesDetector() = default;

void EdgesDetector::process() {
    const Texture& source = get_source();
    require_textures(get_name(), source, get_destination());
    const float first_radius = (1.0f - options_.details) * 15.0f + 1.0f;

    TextureDesc edge_desc = source->get_desc();
    edge_desc.pixel_format = default_pixel_format;
    // A half-stored destination of the source's extent takes the edges as they are made: the
    // resampling would copy them texel for texel.
    const Texture& destination = get_destination();
    const bool into_destination = destination->get_width() == edge_desc.width &&
                                  destination->get_height() == edge_desc.height &&
                                  destination->get_pixel_format() == default_pixel_format;
    const Texture edges = into_destination ? destination : edge_desc.make(get_command_queue());

    FastBlur blur(get_command_queue(), nullptr, nullptr, first_radius, get_wait_until_completed(),
                  get_library_path());
    // A float RGBA texture as make_texture gives, but always two-dimensional: a source one
    // pixel high would otherwise get a 1D texture that the 2D kernels cannot read.
    TextureDesc softened_desc;
    softened_desc.width = source->get_width();
    softened_desc.height = source->get_height();
    Texture softened = softened_desc.make(get_command_queue());
    blur.process(source, softened);

    execute([&](CommandEncoder& encoder) {
        encoder.set(softened, Args::source);
        encoder.set(edges, Args::destination);
        encoder.set(options_.edge_width, Args::edge_width);
        encoder.set(options_.edge_strength, Args::edge_strength);
        return encoder_size_from_texture(edges);
    });
    softened.reset();

    blur.set_radius(options_.edge_radius);
    blur.process(edges, edges);
    if (!into_destination) {
        ResampleKernel(get_command_queue(), edges, destination, ResampleKernel::bilinear,
                       get_wait_until_completed(), get_library_path())
            .process();
    }
}

}  // namespace talvoren
