/*
 * Grades a frame through a print look held in a 3D cube, in two stages. One kernel renders the
 * print settings into a cube from an identity cube; the other takes the frame through that cube
 * and mixes it with the source by a strength worked out from the same settings. Each keeps its own
 * copy of the State, so a change has to reach both, and the cube must be rendered before a frame
 * pass reads it.
 */
#include "kernels/film/film_print_kernel.h"

#include <algorithm>
#include <cmath>

#include "src/platforms/cuda/command.h"

namespace talvoren {

namespace impl {

// The base gets null textures because both cubes are members, built only after it; process() hands
// them over before the launch.
FilmPrintKernelProfile::FilmPrintKernelProfile(const void* command_queue, const State& state,
                                               bool wait_until_completed,
                                               const std::string& library_path)
    : talvoren::Kernel(command_queue, "kernel_film_print_lut", nullptr, nullptr,
                       wait_until_completed, library_path),
      state_(state),
      identity_lut_(std::make_shared<CLut3DIdentity>(command_queue, lut_size,
                                                     default_wait_until_completed, std::string())),
      print_lut_(std::make_shared<CLut3DIdentity>(command_queue, lut_size,
                                                  default_wait_until_completed, std::string())) {}

FilmPrintKernelProfile::~FilmPrintKernelProfile() = default;

void FilmPrintKernelProfile::update(const State& state) {
    state_ = state;
}

void FilmPrintKernelProfile::process(const Texture&, const Texture&) {
    talvoren::Kernel::process(identity_lut_->get_texture(), print_lut_->get_texture());
}

void FilmPrintKernelProfile::process() {
    set_source(identity_lut_->get_texture());
    set_destination(print_lut_->get_texture());
    talvoren::Kernel::process();
}

void FilmPrintKernelProfile::setup(CommandEncoder& encoder) {
    const states::Print& print = state_.print_options;
    encoder.set(print.exposure, Args::exposure);
    encoder.set(print.print_film_emulation, Args::print_film_emulation);
    encoder.set(range_remap(print.tonal_contrast), Args::tonal_contrast);
    encoder.set(print.print_density, Args::print_density);
    encoder.set(range_remap(print.color_density), Args::color_density);
    encoder.set(static_cast<int>(print.print_model), Args::print_model);
}

}  // namespace impl

FilmPrintKernel::FilmPrintKernel(const void* command_queue, const State& state,
                                 const Texture& source, const Texture& destination,
                                 bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_film_print", source, destination, wait_until_completed,
             library_path),
      state_(state),
      profile_(std::make_shared<impl::FilmPrintKernelProfile>(
          command_queue, state, wait_until_completed, library_path)) {}

FilmPrintKernel::~FilmPrintKernel() = default;

void FilmPrintKernel::update(const State& state) {
    state_ = state;
    // The profile needs the new State before it renders, since its setup() reads the print
    // settings from its own copy.
    profile_->update(state);
    profile_->process();
}

void FilmPrintKernel::process(const Texture& source, const Texture& destination) {
    // The constructor renders nothing, so the first pass fills the cube here. Later passes reuse
    // it, and update() renders it again itself when settings change.
    if (lut_dirty_ == 1) {
        profile_->process();
        lut_dirty_ = 0;
    }
    Kernel::process(source, destination);
}

void FilmPrintKernel::process() {
    if (lut_dirty_ == 1) {
        profile_->process();
        lut_dirty_ = 0;
    }
    Kernel::process();
}

void FilmPrintKernel::setup(CommandEncoder& encoder) {
    encoder.set(profile_->get_print_lut(), Args::print_lut);
    encoder.set(strength(state_.print_options), Args::strength);
}

float FilmPrintKernel::strength(const states::Print& print) {
    if (print.print_film_emulation) {
        return 1.0f;
    }
    // With all three terms at 0, ln 1 = 0 leaves the source alone. An exposure of 0.003 with the
    // other terms at 0 gives d = 0.001 and ln 1.5, about 0.41; from a d of about 0.0034 the result
    // is held at 1. print_density has no part in d.
    const float d = std::fabs(print.exposure / 3.0f) +
                    std::fabs(range_remap(print.tonal_contrast)) +
                    std::fabs(range_remap(print.color_density));
    return std::min(std::log(500.0f * d + 1.0f), 1.0f);
}

}  // namespace talvoren
