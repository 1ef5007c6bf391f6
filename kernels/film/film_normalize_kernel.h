#pragma once

#include <cstddef>
#include <string>

#include "kernels/core/kernel.h"

namespace talvoren {

// Brings the frame into the unit cube of the film profile's tables just before them
// ("kernel_talvoren_clut_normalize"): colours are scaled into it keeping their hue, or with
// `per_channel` clipped a channel at a time. The base chain always passes false.
class FilmNormalizeKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t { source, destination, per_channel };
    };

    FilmNormalizeKernel(const void* command_queue, const Texture& source,
                        const Texture& destination, bool per_channel, bool wait_until_completed,
                        const std::string& library_path);

    void setup(CommandEncoder& encoder) override;

  private:
    bool per_channel_;
};

}  // namespace talvoren
