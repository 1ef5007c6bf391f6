#pragma once

#include <cstddef>
#include <string>

#include "kernels/core/kernel.h"

namespace talvoren {

namespace overlay {
class image_cache;
}

// Lays a picture over the frame ("kernel_overlay_image"): the picture is resampled to fit inside
// the destination with its aspect kept, centred, and blended at an opacity. Each new picture or
// destination fits it anew, unless it is a picture set's, whose fitted copy the set keeps for
// every kernel of the same size. Without a fitted picture (none given, or none decoded) the source
// is copied to the destination, or nothing is done when they are one texture.
class OverlayKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t { source, destination, image, opacity, first, second, offset };
    };
    struct Options {
        float opacity = 1.0f;
        // Whether the frame's rows run from the top, and the picture's.
        bool first = false;
        bool second = false;
    };

    OverlayKernel(const void* command_queue, const Texture& source, const Texture& destination,
                  const Texture& image, Options options, int resample_mode,
                  bool wait_until_completed, const std::string& library_path);
    ~OverlayKernel() override;

    void set_image(const Texture& image);
    // A picture of the set, which never changes: its fitted copy is shared through the set.
    void set_image(const Texture& image, overlay::image_cache& set);
    void set_destination(const Texture& destination) override;
    using Kernel::process;
    void process() override;
    void setup(CommandEncoder& encoder) override;

    const Texture& get_fitted() const { return fitted_; }
    // The fitted picture's top-left corner inside the destination, in pixels.
    CommandEncoder::vector<float, 2> get_offset() const { return offset_; }

  private:
    void fit();

    Texture image_;
    overlay::image_cache* set_ = nullptr;
    Texture fitted_;
    int resample_mode_;
    Options options_;
    CommandEncoder::vector<float, 2> offset_{0.0f, 0.0f};
    bool wait_until_completed_;
};

}  // namespace talvoren
