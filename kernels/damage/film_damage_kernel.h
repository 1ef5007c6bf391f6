#pragma once

#include <string>

#include "kernels/core/pass_kernel.h"
#include "states/state.h"

namespace talvoren {

// Dust, hairs and scratches over the frame: one patch kernel per enabled damage
// type of the State's `film_damage`, in list order, each drawing over the
// result of the one before (the first reads the source, the others the
// destination in place). Each type's amount, opacity and chromaticity are
// scaled by the record's remapped total amount, opacity and chromaticity. Types
// the patch repository does not know are skipped. With the effect off, no type
// enabled or none known, the source is copied. Without a gate mask the passes
// read a white 1 x 1 one, made for the call.
class FilmDamageKernel : public PassKernel {
  public:
    FilmDamageKernel(const void* command_queue, const State& state, const Texture& source,
                     const Texture& destination, bool wait_until_completed,
                     const std::string& library_path);
    ~FilmDamageKernel() override;

    void update(const State& state);
    // The frame's gate mask, from the overscan kernel's listener; empty clears
    // it.
    void set_overscan_mask(const Texture& mask);
    const Texture& get_overscan_mask() const { return overscan_mask_; }

    using Kernel::process;
    void process() override;

  private:
    State state_;
    Texture overscan_mask_;
};

}  // namespace talvoren
