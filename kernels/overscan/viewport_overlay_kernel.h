#pragma once

#include "kernels/core/kernel.h"

namespace talvoren {

// Lays the overlay into the destination with its top-left corner at `offset` (destination
// pixels, rounded to the nearest); outside the overlay the destination keeps the source
// ("kernel_talvoren_viewport_overlay").
class ViewportOverlayKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t { source, destination, overlay, offset };
    };

    ViewportOverlayKernel(const void* command_queue, const Texture& source,
                          const Texture& destination, const Texture& overlay,
                          CommandEncoder::vector<float, 2> offset, bool wait_until_completed,
                          const std::string& library_path);
    ~ViewportOverlayKernel() override;

    void setup(CommandEncoder& encoder) override;

  private:
    Texture overlay_;
    CommandEncoder::vector<float, 2> offset_;
};

}  // namespace talvoren
