#pragma once

#include <array>
#include <memory>
#include <string>

#include "kernels/core/kernel.h"
#include "src/platforms/cuda/memory_holder.h"

namespace talvoren {

// The offsets of the four corners of a warped picture, in fractions of the frame (see
// warp_transform_matrix).
struct WarpOffsets {
    std::array<float, 8> w{};
};

// A 3 x 3 perspective matrix, row by row, over normalised frame coordinates (x to the right, y
// down, 0 to 1): (x, y, 1) maps to (X, Y, W), that is to (X / W, Y / W).
struct WarpMatrix {
    std::array<float, 9> m{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};

// The perspective matrix that maps the frame's corners (0, 1), (1, 1), (1, 0), (0, 0) onto
// (w0, 1 - w1), (1 - w2, 1 - w3), (1 - w4, w5), (w6, w7) when `apply` is set, else onto
// themselves (the identity). Solved in double precision; corners it cannot map, or a result
// that is not finite, give the identity.
void warp_transform_matrix(const WarpOffsets& offsets, bool apply, WarpMatrix& matrix);

// Warps the source into the destination with a perspective matrix ("kernel_warp_perspective"):
// each destination pixel takes the source, sampled bilinearly, at the point the matrix maps onto
// it; (0, 0, 0, 0) where that point lies outside the source. Its arguments: 0 the source, 1 the
// destination, 2 a device buffer of the nine matrix floats; grid: the destination. Float
// textures only.
class WarpKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t { source, destination, matrix };
    };

    // Throws std::runtime_error when the matrix buffer cannot be made.
    WarpKernel(const void* command_queue, const Texture& source, const Texture& destination,
               const WarpMatrix& matrix, bool wait_until_completed,
               const std::string& library_path);
    ~WarpKernel() override;

    using Kernel::process;
    // Nothing without a destination; std::runtime_error without a source.
    void process() override;
    void setup(CommandEncoder& encoder) override;

  private:
    WarpMatrix matrix_;
    std::shared_ptr<MemoryHolder> buffer_;
};

}  // namespace talvoren
