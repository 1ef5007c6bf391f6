#pragma once

#include <span>

#include "assets/images/false_color_image_sets.h"
#include "kernels/post/overlay_image_cache.h"

namespace talvoren::overlay {

// An image cache over one resolution-indexed embedded set.
class resolution_set_image : public image_cache {
  public:
    using Set = std::span<const ResolutionImage> (*)();

    resolution_set_image(int key_base, Set set) : image_cache(key_base), set_(set) {}
    using image_cache::get;
    Texture get(const void* command_queue, int resolution) override {
        return get_in_default_space(command_queue, resolution);
    }
    // The set's first entry of that resolution; empty when there is none or it does not decode.
    Texture get_image(const void* command_queue, int resolution, const StreamSpace& space) override;

  private:
    Set set_;
};

// The false-colour view's two pictures, one instance of each for the process: the grey ramp
// its kernel paints in palette colours, and the scale with level labels beside it.
class false_color_gradient_image : public resolution_set_image {
  public:
    false_color_gradient_image() : resolution_set_image(3, false_color_gradient_set) {}
    static false_color_gradient_image& instance();
};

class false_color_scale_image : public resolution_set_image {
  public:
    false_color_scale_image() : resolution_set_image(2, false_color_scale_set) {}
    static false_color_scale_image& instance();
};

}  // namespace talvoren::overlay
