#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/core/kernel.h"
#include "states/stream_space.h"

namespace talvoren {

struct StreamTransformLutCache;

// Converts a frame between a stream colour space and the working space in one pass
// ("kernel_stream_transform_ext"): direction 1 from the stream space into the working space
// (the space's inverse table), direction 0 back (its forward table); any other direction copies.
// A space without a table for the direction gets a 1 x 1 x 1 table, which the kernel ignores.
class StreamTransform : public Kernel {
  public:
    struct Args {
        enum : std::size_t {
            source,
            destination,
            lut,
            params,
            ext_params,
            forward,
            inverse,
            direction,
            lut_enabled,
            transfer_enabled,
            aces_cct,
            impact,
            aces_linear
        };
    };

    StreamTransform(const void* command_queue, const Texture& source, const Texture& destination,
                    const StreamSpace& space, int direction, float impact,
                    bool wait_until_completed, const std::string& library_path);

    void setup(CommandEncoder& encoder) override;

    // The process-wide table cache of every stream transform.
    static StreamTransformLutCache& lut_cache();

  private:
    StreamSpace space_;
    int direction_;
    float impact_;
    // Kept for the launch when there is no table to bind.
    Texture no_table_;
};

}  // namespace talvoren
