#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "assets/patch_bundle.h"
#include "kernels/core/kernel.h"
#include "kernels/core/pass_kernel.h"
#include "kernels/damage/patch_params.h"
#include "src/platforms/cuda/memory_holder.h"
#include "states/patch_state.h"

namespace talvoren {

// What the film-damage kernel hands each damage type's patch kernel.
struct PatchKernelOptions {
    bool amount_jitter = false;
    bool freeze = false;
    // The gate mask of the frame; empty until the first pass makes a white 1 x 1
    // one.
    Texture mask;
};

namespace impl {

// Shared by a patch kernel and its passes for one frame.
struct PatchKernelImpl {
    PatchKernelImpl(const states::PatchState& state, const std::shared_ptr<PatchBundle>& bundle,
                    PatchKernelOptions options);

    // floor(amount x factor), the factor 1 while frozen; 0 for an amount below 1,
    // NaN or negative.
    std::uint64_t patch_count() const;

    states::PatchState state;
    // The repository's handle, which outlives every kernel.
    const std::shared_ptr<PatchBundle>& bundle;
    PatchKernelOptions options;
    std::vector<Texture> patches;
    std::vector<std::shared_ptr<MemoryHolder>> buffers;
    // The records the buffers were filled from, kept until the copies have run.
    std::deque<PatchParams> records;
    // A black 1 x 1 texture, bound in every slot when no patch texture could be
    // made.
    Texture fallback;
    std::int32_t negatives_left = 0;
};

// One launch of up to six patches ("kernel_talvoren_patch0N_overlay"): source
// 0, destination 1, for patch k its texture at 2 + 2k and its record at 3 + 2k,
// the mask at 2N + 2. The first pass of a frame picks the frame's patch
// textures; later passes reuse them.
class PatchNxKernel : public talvoren::Kernel {
  public:
    // Throws std::runtime_error when the module lacks the kernel.
    PatchNxKernel(const void* command_queue, const std::string& kernel_name, std::int32_t start,
                  std::int32_t count, std::shared_ptr<PatchKernelImpl> impl, const Texture& source,
                  const Texture& destination, bool wait_until_completed,
                  const std::string& library_path);
    ~PatchNxKernel() override;

    using talvoren::Kernel::process;
    void process() override;

  private:
    void prepare_patches();
    void encode_patches(CommandEncoder& encoder);

    std::shared_ptr<PatchKernelImpl> impl_;
    std::int32_t start_;
    std::int32_t count_;
};

// The name of the kernel that draws `count` patches (1 to 6).
std::string patch_kernel_name(std::int32_t count);

}  // namespace impl

// Draws one damage type over the frame: the frame's patch count (jittered by up
// to 10 unless frozen), patches picked from the bundle's size groups by the
// size balance, composited six to a launch. With nothing to draw (no patch, no
// bundle, no group) the source is copied; a failed pass is logged and the next
// one still runs, and when none ran the source is copied. Errors are log lines
// only: process() does not throw for them.
class PatchKernel : public PassKernel {
  public:
    PatchKernel(const void* command_queue, const states::PatchState& state,
                const std::shared_ptr<PatchBundle>& bundle, const PatchKernelOptions& options,
                const Texture& source, const Texture& destination, bool wait_until_completed,
                const std::string& library_path);
    ~PatchKernel() override;

    // A new state for the next frame: the patch list is emptied and the negatives
    // counted anew.
    void update(const states::PatchState& state);

    using Kernel::process;
    void process() override;

  private:
    void copy_source();

    std::shared_ptr<impl::PatchKernelImpl> impl_;
};

}  // namespace talvoren
