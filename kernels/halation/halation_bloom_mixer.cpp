/*
 * Renders halation and bloom from the same source into two separate textures, then launches the
 * mixing kernel on both. update() splits the State in two: a working copy with forced mask views
 * for the section kernels, and the user's own choices for the mixer. The results are members only
 * so that setup() can bind them; they live for the length of one process().
 */
#include "kernels/halation/halation_bloom_mixer.h"

#include "kernels/bloom/film_bloom_kernel.h"
#include "kernels/halation/halation_kernel.h"

namespace talvoren {
namespace {

// One section kernel on the mixer's queue, wait flag and module, with its masks, from the
// mixer's source into `result`.
template <class SectionKernel>
void render_section(const HalationBloomMixer& mixer, const State& state,
                    const Texture& overscan_mask, const Texture& result) {
    // Built without textures, since process(source, result) below supplies both; the masks must be
    // set before that call.
    SectionKernel section(mixer.get_command_queue(), state, nullptr, nullptr,
                          mixer.get_wait_until_completed(), mixer.get_library_path());
    section.set_mask(mixer.get_mask());
    section.set_overscan_mask(overscan_mask);
    section.process(mixer.get_source(), result);
}

}  // namespace

HalationBloomMixer::HalationBloomMixer(const void* command_queue, const State& state,
                                       const Texture& source, const Texture& destination,
                                       bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_halation_bloom_mixer", source, destination,
             wait_until_completed, library_path) {
    update(state);
}

HalationBloomMixer::~HalationBloomMixer() = default;

void HalationBloomMixer::update(const State& state) {
    // Read from the argument, not from state_, whose mask views are overwritten below. With the
    // user's bloom view off, the section still gets true while the mixer gets the saved false.
    saved_bloom_mask_view_ = state.bloom_options.mask_view.mode;
    saved_halation_mask_view_ = state.halation_options.mask_view.mode;
    state_ = state;
    state_.bloom_options.mask_view.mode = true;
    state_.halation_options.mask_view.mode = false;
}

void HalationBloomMixer::set_overscan_mask(const Texture& mask) {
    overscan_mask_ = mask;
}

void HalationBloomMixer::process() {
    // Both results are made at the source's size even when a section is off, so the mixer has a
    // texture for each slot; the enabled flags tell it which ones were rendered.
    if (const Texture& source = get_source()) {
        TextureDesc desc = source->get_desc();
        desc.pixel_format = default_pixel_format;
        bloom_result_ = desc.make(get_command_queue());
        halation_result_ = desc.make(get_command_queue());
    }
    if (state_.halation_options.enabled) {
        render_section<HalationKernel>(*this, state_, overscan_mask_, halation_result_);
    }
    if (state_.bloom_options.enabled) {
        render_section<FilmBloomKernel>(*this, state_, overscan_mask_, bloom_result_);
    }
    // The mixing launch comes after both sections, because it reads what they wrote.
    Kernel::process();
    bloom_result_.reset();
    halation_result_.reset();
}

void HalationBloomMixer::setup(CommandEncoder& encoder) {
    encoder.set(bloom_result_, Args::bloom_result);
    encoder.set(halation_result_, Args::halation_result);
    encoder.set(state_.bloom_options.enabled, Args::bloom_enabled);
    encoder.set(state_.halation_options.enabled, Args::halation_enabled);
    // The saved choices go here; the values in state_ are the forced ones.
    encoder.set(saved_bloom_mask_view_, Args::bloom_mask_view);
    encoder.set(saved_halation_mask_view_, Args::halation_mask_view);
}

}  // namespace talvoren
