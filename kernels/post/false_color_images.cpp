/*
 * Finds an embedded picture by resolution, makes a texture of its bytes, and holds the one
 * instance of each of the two caches.
 */
#include "kernels/post/false_color_images.h"

namespace talvoren::overlay {

Texture resolution_set_image::get_image(const void* command_queue, int resolution,
                                        const StreamSpace& space) {
    // Only an exact match counts; no neighbouring resolution stands in for a missing one.
    for (const ResolutionImage& entry : set_()) {
        if (entry.resolution == resolution) {
            return make_texture(command_queue, resolution, entry.bytes.data(), entry.bytes.size(),
                                space);
        }
    }
    return nullptr;
}

false_color_gradient_image& false_color_gradient_image::instance() {
    // Built at the first call; C++ initialises a local static once, even when threads race to it.
    static false_color_gradient_image cache;
    return cache;
}

false_color_scale_image& false_color_scale_image::instance() {
    static false_color_scale_image cache;
    return cache;
}

}  // namespace talvoren::overlay
