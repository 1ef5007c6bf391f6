#pragma once

#include <string>

#include "kernels/core/kernel.h"

namespace talvoren {

// What TransformKernel does to the picture: scaled about the frame's centre, turned about it by
// `rotation` (radians, clockwise on screen), then moved by a fraction of the frame (x to the
// right, y down).
struct TransformOptions {
    float translation_x = 0.0f;
    float translation_y = 0.0f;
    float rotation = 0.0f;
    float scale_x = 1.0f;
    float scale_y = 1.0f;
};

// Moves and scales the source into the destination ("kernel_transformation"). When the source
// is the destination's memory, through a temporary of the destination's description (kept for
// the next frame of that description) that a pass kernel copies back. Pixels that map outside
// the source become (0, 0, 0, 0). Float textures only (either float format).
class TransformKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t {
            source,
            destination,
            scale_x,
            scale_y,
            translation_x,
            translation_y,
            rotation
        };
    };

    TransformKernel(const void* command_queue, const TransformOptions& options,
                    const Texture& source, const Texture& destination, bool wait_until_completed,
                    const std::string& library_path);
    ~TransformKernel() override;

    using Kernel::process;
    // Nothing without a destination; std::runtime_error without a source.
    void process() override;

    const TransformOptions& get_options() const { return options_; }

  private:
    TransformOptions options_;
    Texture temporary_;
};

}  // namespace talvoren
