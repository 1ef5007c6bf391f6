#pragma once

#include <array>
#include <memory>

#include "kernels/core/kernel.h"
#include "src/platforms/cuda/memory_holder.h"

namespace talvoren {

// The wire record of the assemble kernel's params buffer: 17 little-endian floats.
struct OverscanAssembleParams {
    enum : std::size_t {
        second_strip_start = 10,  // 1 - second strip width / frame width
        first_strip_opacity = 12,
        second_strip_opacity = 13,
        exposure = 14,  // stops of the whole gate layer
        gate_opacity = 16,
        count = 17,
    };
    std::array<float, count> floats{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1};
};
static_assert(sizeof(OverscanAssembleParams) == 68);

// Builds a frame's gate layer ("kernel_talvoren_overscan"): the gate frame, from the four border
// pieces of the gate image and the two perforation strips, into the destination, and the gate's
// mask into a texture of its own (made on the first process with the destination's
// description).
class OverscanAssembleKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t {
            source,
            destination,
            left,
            right,
            top,
            bottom,
            first_perforation,
            second_perforation,
            mask,
            params,
        };
    };

    OverscanAssembleKernel(const void* command_queue, const Texture& source,
                           const Texture& destination, const Texture& left, const Texture& right,
                           const Texture& top, const Texture& bottom,
                           const Texture& first_perforation, const Texture& second_perforation,
                           const OverscanAssembleParams& params, bool wait_until_completed,
                           const std::string& library_path);
    ~OverscanAssembleKernel() override;

    using Kernel::process;
    void process() override;
    void setup(CommandEncoder& encoder) override;

    // The gate mask of the last process: 1 over the picture, 0 under the gate.
    const Texture& get_gate_mask() const { return mask_; }

  private:
    OverscanAssembleParams params_;
    Texture left_, right_, top_, bottom_, first_perforation_, second_perforation_;
    Texture mask_;
    std::shared_ptr<MemoryHolder> params_buffer_;
};

}  // namespace talvoren
