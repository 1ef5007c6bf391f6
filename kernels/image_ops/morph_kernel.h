#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/core/kernel.h"

namespace talvoren {

// A separable neighbourhood operation: a horizontal pass into an intermediate, then a vertical
// pass into the destination, repeated `iterations` times (each on the previous result). The
// window spans `size` pixels on each side. With 0 iterations nothing is launched and the
// destination is left as it is.
class MorphKernel : public Kernel {
  public:
    // The arguments of each pass.
    struct Args {
        enum : std::size_t { source, destination, size, direction };
    };

    MorphKernel(const void* command_queue, const std::string& kernel_name, const Texture& source,
                const Texture& destination, std::uint64_t size, std::uint64_t iterations,
                bool wait_until_completed, const std::string& library_path);

    using Kernel::process;
    void process() override;

  private:
    void run_pass(const Texture& input, const Texture& output, int x, int y);

    std::uint64_t size_;
    std::uint64_t iterations_;
};

// Per-channel maximum over the window ("kernel_dilate").
class DilateKernel : public MorphKernel {
  public:
    DilateKernel(const void* command_queue, const Texture& source, const Texture& destination,
                 std::uint64_t size, std::uint64_t iterations, bool wait_until_completed,
                 const std::string& library_path);
};

// Per-channel minimum over the window ("kernel_erode").
class ErodeKernel : public MorphKernel {
  public:
    ErodeKernel(const void* command_queue, const Texture& source, const Texture& destination,
                std::uint64_t size, std::uint64_t iterations, bool wait_until_completed,
                const std::string& library_path);
};

// Each pixel keeps its own luminance and takes the mean colour (chroma) of the window
// ("kernel_saturation_average"): coloured fringes are spread out and fade.
class SaturationAverage : public MorphKernel {
  public:
    SaturationAverage(const void* command_queue, const Texture& source, const Texture& destination,
                      std::uint64_t size, std::uint64_t iterations, bool wait_until_completed,
                      const std::string& library_path);
};

}  // namespace talvoren
