#include "processor/base.h"

#include "kernels/ca_reduction_kernel.h"
#include "kernels/film_bloom.h"
#include "kernels/source_boost.h"
#include "kernels/stream_transform.h"
#include "kernels/wb_kernel.h"
#include "states/state.h"

namespace talvoren::processor {

namespace {

// Stream transforms convert into the working space with direction 1 and back with direction 0.
constexpr int into_working_space = 1;
constexpr int out_of_working_space = 0;

// Whether any film-look effect needs the frame in the working space; otherwise the frame only
// needs converting when its colour space is not the working space itself.
bool needs_working_space(const State& state) {
    return state.input.ca_reduction.enabled || state.expand.enabled ||
           state.print_options.enabled || state.print_options.color_head.enabled ||
           state.film.enabled || state.grain_options.enabled || state.bloom_options.enabled ||
           state.halation_options.enabled || state.vignette_options.enabled ||
           state.film_breath.enabled || state.input.space.id != state.input.working_space.id;
}

}  // namespace

// What every kernel of the chain is built with; the Filter sets source and destination when it
// runs.
struct Base::KernelArguments {
    const void* command_queue;
    bool wait_until_completed;
    const std::string& library_path;

    template <class KernelType>
    std::shared_ptr<KernelType> make(const State& state) const {
        return std::make_shared<KernelType>(command_queue, state, nullptr, nullptr,
                                            wait_until_completed, library_path);
    }
    std::shared_ptr<StreamTransform> transform(const StreamSpace& space, int direction) const {
        return std::make_shared<StreamTransform>(command_queue, nullptr, nullptr, space, direction,
                                                 1.0f, wait_until_completed, library_path);
    }
};

Base::Base(const void* command_queue, const State& state, const Texture& source,
           const Texture& destination, bool wait_until_completed, const std::string& library_path)
    : Filter(command_queue, source, destination, wait_until_completed, library_path) {
    name = "Base Filter";
    const KernelArguments arguments{command_queue, wait_until_completed, library_path};
    build_input_stage(state, arguments);
    build_film_stage(state, arguments);
    if (output_transform) {
        add(output_transform, state.output.space_active, true);
    }
}

Base::~Base() = default;

void Base::build_input_stage(const State& state, const KernelArguments& arguments) {
    const states::Input& input = state.input;
    if (input.camera.available || input.available) {
        input_transform = arguments.transform(input.space, into_working_space);
        output_transform = arguments.transform(input.space, out_of_working_space);
        add(input_transform, input.space_active, true);
    }
    if (!input.available) {
        return;
    }
    // The source boost develops camera footage for the camera profile and runs only together
    // with it; the camera profile kernel is not part of this plug-in, so neither is built.
    if (input.ca_reduction.available) {
        ca_reduction_kernel = arguments.make<CAReductionKernel>(state);
        add(ca_reduction_kernel, true, false);
    }
    white_balance = arguments.make<WBKernel>(state);
    add(white_balance, true, true);
}

void Base::build_film_stage(const State& state, const KernelArguments& arguments) {
    // Halation, and with it the halation-bloom mixer, is not part of this plug-in: the bloom
    // stands alone only while halation is unavailable.
    if (state.bloom_options.available && !state.halation_options.available) {
        film_bloom = arguments.make<FilmBloomKernel>(state);
        add(film_bloom, true, false);
    }
}

void Base::update(const State& state) {
    const bool working_space = needs_working_space(state);
    // Without the overscan gate the kernels shape their effect by the mask Film handed over.
    const bool use_own_mask = !state.overscan.enabled;

    if (input_transform) {
        set_enabled(input_transform, state.input.space_active && working_space);
    }
    if (ca_reduction_kernel) {
        ca_reduction_kernel->update(state);
        set_enabled(ca_reduction_kernel, state.input.ca_reduction.enabled);
    }
    if (white_balance) {
        white_balance->update(state);
        set_enabled(white_balance, state.input.enabled);
    }
    if (film_bloom) {
        if (use_own_mask) {
            film_bloom->set_mask(mask);
        }
        film_bloom->update(state);
        set_enabled(film_bloom, state.bloom_options.enabled);
    }
    if (output_transform) {
        set_enabled(output_transform, working_space && state.output.space_active);
    }
}

void Base::set_mask(const Texture& mask_texture) {
    mask = mask_texture;
}

}  // namespace talvoren::processor
