/*
 * Describes a kernel that flags values outside a range, with the range kept in a small record that
 * can be replaced between launches.
 */
#pragma once

#include <cstddef>
#include <string>

#include "kernels/core/kernel.h"

namespace talvoren {

// Marks the pixels beyond two levels ("kernel_clipping_colors"): above `high` red, below `low`
// blue.
class ClippingColorsKernel : public Kernel {
  public:
    struct Args {
        // The order gives the binding indices, 0 to 3, so it has to match the parameter order of
        // the device kernel.
        enum : std::size_t { source, destination, low, high };
    };
    // With the defaults a value of 1.2 is above the range and -0.1 below it.
    struct Options {
        float low = 0.0f;
        float high = 1.0f;
    };

    ClippingColorsKernel(const void* command_queue, Options options, const Texture& source,
                         const Texture& destination, bool wait_until_completed,
                         const std::string& library_path);
    // Options {0, 1}.
    ClippingColorsKernel(const void* command_queue, const Texture& source,
                         const Texture& destination, bool wait_until_completed,
                         const std::string& library_path);
    ~ClippingColorsKernel() override;

    void set_options(Options options);
    void setup(CommandEncoder& encoder) override;

  private:
    Options options_;
};

}  // namespace talvoren
