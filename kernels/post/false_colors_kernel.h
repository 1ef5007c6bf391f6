#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "kernels/post/overlay_kernel.h"

namespace talvoren {

class MemoryHolder;

// Paints the frame's levels in the sixteen palette colours ("kernel_falseColor"), optionally
// with a calibration bar: the grey ramp, laid over the frame by the overlay part and painted by
// the same pass, and the labelled scale laid over it afterwards.
class FalseColorsKernel : public OverlayKernel {
  public:
    struct PassArgs {
        enum : std::size_t { source, destination, palette, palette_count };
    };
    struct Options {
        bool show_scale = true;
    };

    FalseColorsKernel(const void* command_queue, Options options, const Texture& source,
                      const Texture& destination, bool wait_until_completed,
                      const std::string& library_path);
    // Shows the scale.
    FalseColorsKernel(const void* command_queue, const Texture& source, const Texture& destination,
                      bool wait_until_completed, const std::string& library_path);
    ~FalseColorsKernel() override;

    void set_options(Options options);
    // Also picks both pictures for the destination's resolution class.
    void set_destination(const Texture& destination) override;
    using OverlayKernel::process;
    void process() override;

  private:
    std::shared_ptr<MemoryHolder> palette_;
    int palette_count_;
    std::shared_ptr<Kernel> pass_;
    std::shared_ptr<OverlayKernel> scale_;
    Options options_;
};

}  // namespace talvoren
