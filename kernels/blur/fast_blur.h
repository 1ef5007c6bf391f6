#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "kernels/core/kernel.h"
#include "src/platforms/cuda/memory_holder.h"

namespace talvoren {

// The separable blur of the bloom path: a horizontal and a vertical pass of
// "kernel_convolve2_line", each reading the source at paired fractional offsets so that one
// linearly interpolated fetch stands for two neighbouring taps. The spread per pass is capped at
// a sigma of 17 (at most 17 tap pairs); larger radii blur a copy reduced by 2, 4, 8 ... and
// enlarge it again.
//
// Source and destination may be one texture: the passes go through an intermediate (and, when
// reduced, a reduced copy), so no pass reads what it writes.
class FastBlur : public Kernel {
  public:
    enum WeightMode : int { gaussian = 0, piecewise_quadratic = 1 };

    // The arguments of each pass.
    struct Args {
        enum : std::size_t { source, destination, weights, offsets, count, direction };
    };

    struct Options {
        std::shared_ptr<MemoryHolder> weights;  // one float per tap pair
        std::shared_ptr<MemoryHolder> offsets;  // one float per tap pair, in pixels
        int count = 0;                          // tap pairs
        float step = 1.0f;                      // reduction factor before the passes
    };

    // Throws std::invalid_argument for a radius that is negative or not finite, and for a mode
    // other than the two above.
    FastBlur(const void* command_queue, const Texture& source, const Texture& destination,
             float radius, int mode, bool wait_until_completed, const std::string& library_path);
    // Gaussian weights.
    FastBlur(const void* command_queue, const Texture& source, const Texture& destination,
             float radius, bool wait_until_completed, const std::string& library_path);
    ~FastBlur() override;

    // Recomputes the reduction step, the weights and the offsets for a new radius, so one object
    // can re-blur with another radius. Each radius starts from no reduction: a step left over
    // from a larger radius would blur far less than asked. Throws as the constructor does.
    void set_radius(float radius);
    // Radius 0 copies the source with PassKernel; otherwise blurs source into destination.
    using Kernel::process;
    void process() override;

    const Options& get_options() const { return options_; }

  private:
    void fast_process(const Texture& source, const Texture& destination, const Options& options);
    void run_pass(const Texture& input, const Texture& output, const Options& options, float x,
                  float y);

    std::array<float, 4> radius_{};
    Options options_;
    WeightMode weight_mode_;
    int max_sigma_ = 17;
};

}  // namespace talvoren
