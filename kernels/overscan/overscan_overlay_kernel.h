#pragma once

#include "kernels/core/kernel.h"

namespace talvoren {

// Lays the overlay centred over the source, at an opacity, into the destination
// ("kernel_talvoren_overscan_overlay"); outside the overlay the destination keeps the source.
// One instance serves several launches: set_overlay, set_source and set_destination between
// them; the centring offset follows the destination and the overlay at each launch.
class OverscanOverlayKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t { source, destination, overlay, opacity, first, second, offset };
    };
    struct Options {
        float opacity = 1.0f;
        bool first = false;   // reserved
        bool second = false;  // reserved
    };

    OverscanOverlayKernel(const void* command_queue, const Texture& source,
                          const Texture& destination, const Texture& overlay, Options options,
                          bool wait_until_completed, const std::string& library_path);
    ~OverscanOverlayKernel() override;

    void set_overlay(const Texture& overlay);
    void setup(CommandEncoder& encoder) override;

    // (destination - overlay) x 0.5 per axis, as of the last setup; (0, 0) before.
    CommandEncoder::vector<float, 2> get_offset() const { return offset_; }

  private:
    Texture overlay_;
    Options options_;
    CommandEncoder::vector<float, 2> offset_{0.0f, 0.0f};
};

}  // namespace talvoren
