#pragma once

#include <cstddef>

#include "kernels/core/kernel.h"

namespace talvoren {

// Finds the edges of an image: softens it, takes the derivative ("kernel_derivative_edges"),
// softens the edge image and resamples it into the destination (a half-stored one of the source's
// extent takes the edges as they are made). The bloom path builds its edge mask with it. Needs
// both a source and a destination.
class EdgesDetector : public Kernel {
  public:
    // The arguments of "kernel_derivative_edges".
    struct Args {
        enum : std::size_t { source, destination, edge_width, edge_strength };
    };

    struct Options {
        float details = 0.0f;        // normally 0..1; the first softening has radius
                                     // (1 - details) x 15 + 1
        float edge_radius = 0.0f;    // radius of the second softening
        float edge_width = 0.0f;     // pixels the derivative spans
        float edge_strength = 0.0f;  // gain of the derivative
    };

    EdgesDetector(const void* command_queue, const Options& options, const Texture& source,
                  const Texture& destination, bool wait_until_completed,
                  const std::string& library_path);
    ~EdgesDetector() override;

    using Kernel::process;
    void process() override;

  private:
    Options options_;
};

}  // namespace talvoren
