#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "kernels/core/kernel.h"
#include "src/platforms/cuda/clut_identity.h"
#include "states/state.h"

namespace talvoren {

namespace impl {

// Renders the print settings of `print_options` into a 65-point cube ("kernel_film_print_lut"):
// the kernel reads the identity cube and writes the print cube, both made here.
class FilmPrintKernelProfile : public talvoren::Kernel {
  public:
    struct Args {
        enum : std::size_t {
            identity,
            print_lut,
            exposure,
            print_film_emulation,
            tonal_contrast,
            print_density,
            color_density,
            print_model
        };
    };

    static constexpr std::size_t lut_size = 65;

    FilmPrintKernelProfile(const void* command_queue, const State& state, bool wait_until_completed,
                           const std::string& library_path);
    ~FilmPrintKernelProfile() override;

    void update(const State& state);
    // Both render the identity cube into the print cube, whatever textures they are given.
    void process(const Texture& source, const Texture& destination) override;
    void process() override;
    void setup(CommandEncoder& encoder) override;

    const Texture& get_print_lut() const { return print_lut_->get_texture(); }

  private:
    State state_;
    std::shared_ptr<CLut3DIdentity> identity_lut_;
    std::shared_ptr<CLut3DIdentity> print_lut_;
};

}  // namespace impl

// Print emulation ("kernel_film_print"): the frame through the print cube, mixed with the source
// by the strength s. The cube is rendered by update() and once more before the first pass.
class FilmPrintKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t { source, destination, print_lut, strength };
    };

    FilmPrintKernel(const void* command_queue, const State& state, const Texture& source,
                    const Texture& destination, bool wait_until_completed,
                    const std::string& library_path);
    ~FilmPrintKernel() override;

    // Takes the State and renders the print cube at once.
    void update(const State& state);
    void process(const Texture& source, const Texture& destination) override;
    void process() override;
    void setup(CommandEncoder& encoder) override;

    // 1 with the range limiter; otherwise min(ln(500 d + 1), 1) for
    // d = |exposure / 3| + |remap(tonal_contrast)| + |remap(color_density)|.
    static float strength(const states::Print& print);

    const std::shared_ptr<impl::FilmPrintKernelProfile>& get_profile() const { return profile_; }

  private:
    int lut_dirty_ = 1;
    State state_;
    std::shared_ptr<impl::FilmPrintKernelProfile> profile_;
};

}  // namespace talvoren
