#include "processor/base.h"

#include <memory>
#include <tuple>

#include "assets/stream_luts/embedded_luts.h"
#include "kernels/bloom/film_bloom_kernel.h"
#include "kernels/damage/film_damage_kernel.h"
#include "kernels/film/color_head_kernel.h"
#include "kernels/film/film_compression.h"
#include "kernels/film/film_expand_kernel.h"
#include "kernels/film/film_normalize_kernel.h"
#include "kernels/film/film_print_kernel.h"
#include "kernels/film/film_profile_kernel.h"
#include "kernels/film/film_saturation_kernel.h"
#include "kernels/grain/film_grain_kernel.h"
#include "kernels/grain/scan_grain_kernel.h"
#include "kernels/halation/halation_bloom_mixer.h"
#include "kernels/halation/halation_kernel.h"
#include "kernels/input/ca_reduction_kernel.h"
#include "kernels/input/camera_profile_kernel.h"
#include "kernels/input/source_boost.h"
#include "kernels/input/stream_transform.h"
#include "kernels/input/wb_kernel.h"
#include "kernels/overscan/overscan_kernel.h"
#include "kernels/vignette/vignette_kernel.h"
#include "states/state.h"

namespace talvoren::processor {

namespace {

// Stream transforms convert into the working space with direction 1 and back with direction 0.
constexpr int into_working_space = 1;
constexpr int out_of_working_space = 0;

// The print medium's log encoding: the Cineon film log out of the working space, the print log
// back into it.
const StreamSpace& cineon_print_log_space() {
    static const StreamSpace space = [] {
        StreamSpace built;
        built.type = 0;
        built.expandable = false;
        built.transform_func = StreamSpace::TransformFunc{};
        built.transform_lut = embedded_transform_lut("cineon_print_log");
        built.transform_lut.is_identity = false;
        built.id = "cineon_print_log";
        built.name = "Cineon Film Log";
        return built;
    }();
    return space;
}

// Whether any film-look effect needs the frame in the working space; otherwise the frame only
// needs converting when its colour space is not the working space itself.
bool needs_working_space(const State& state) {
    return state.input.ca_reduction.enabled || state.expand.enabled ||
           state.print_options.enabled || state.print_options.color_head.enabled ||
           state.film.enabled || state.grain_options.enabled || state.bloom_options.enabled ||
           state.halation_options.enabled || state.vignette_options.enabled ||
           state.film_breath.enabled || state.input.space.id != state.input.working_space.id;
}

// What the update rules read: the frame's State and the mask Base hands its kernels.
struct Frame {
    const State& state;
    bool working_space;
    const Texture& mask;
    // The film gate frames the picture: its record is on and the chain has the gate's step.
    bool gate_frames;
};

// The film's tables need the frame brought into their cube: with the linear print medium while
// the film is on, otherwise when the film's profile asks for it while film or print is on.
bool normalizes(const Frame& frame) {
    const State& state = frame.state;
    if (state.print_options.print_media.profile.id == "linear") {
        return state.film.enabled;
    }
    return state.film.profile.normalize && (state.film.enabled || state.print_options.enabled);
}

// What update hands a kernel before it switches it.
enum class Feed {
    // Nothing: the stream transforms' colour space is fixed when they are built.
    nothing,
    // The new State.
    state,
    // The new State only while the row's test passes; the switch follows the test either way.
    state_while,
    // Base's mask while the overscan gate is off (the gate's own mask reaches the kernel
    // otherwise), then the new State.
    mask_and_state,
    // As mask_and_state, and the kernel runs, but only while the row's test passes; otherwise
    // the kernel keeps its State and its switch.
    mask_and_state_while,
};

template <Feed feed, class KernelType>
struct UpdateRow {
    std::shared_ptr<KernelType> Base::*member;
    bool (*enabled)(const Frame&);
};

template <Feed feed, class KernelType>
constexpr UpdateRow<feed, KernelType> row(std::shared_ptr<KernelType> Base::*member,
                                          bool (*enabled)(const Frame&)) {
    return {member, enabled};
}

// Kernels the constructor did not build are skipped.
template <Feed feed, class KernelType>
void apply_row(Base& base, const UpdateRow<feed, KernelType>& row, const Frame& frame) {
    const std::shared_ptr<KernelType>& kernel = base.*row.member;
    if (!kernel) {
        return;
    }
    const bool passes = row.enabled(frame);
    if constexpr (feed == Feed::mask_and_state_while) {
        if (!passes) {
            return;
        }
    }
    if constexpr (feed == Feed::mask_and_state || feed == Feed::mask_and_state_while) {
        if (!frame.state.overscan.enabled) {
            kernel->set_mask(frame.mask);
        }
    }
    if constexpr (feed == Feed::state_while) {
        if (passes) {
            kernel->update(frame.state);
        }
    } else if constexpr (feed != Feed::nothing) {
        kernel->update(frame.state);
    }
    base.set_enabled(kernel, passes);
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
    build_grain_stage(state, arguments);
    build_print_stage(state, arguments);
    if (output_transform) {
        add(output_transform, state.output.space_active, true);
    }
}

Base::~Base() = default;

template <class Consumer>
void Base::forward_overscan_mask(std::shared_ptr<Consumer> Base::*consumer) {
    if (!overscan_kernel) {
        return;
    }
    overscan_kernel->add_overscan_mask_listener([this, consumer] {
        if (const std::shared_ptr<Consumer>& kernel = this->*consumer) {
            kernel->set_overscan_mask(overscan_kernel->get_overscan_mask());
        }
    });
}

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
    // with it.
    source_boost = arguments.make<SourceBoost>(state);
    if (input.camera.available) {
        camera_profile = arguments.make<CameraProfileKernel>(state);
        add(source_boost, true, true);
        add(camera_profile, true, true);
    }
    if (input.ca_reduction.available) {
        ca_reduction_kernel = arguments.make<CAReductionKernel>(state);
        add(ca_reduction_kernel, true, false);
    }
    white_balance = arguments.make<WBKernel>(state);
    add(white_balance, true, true);
}

void Base::build_film_stage(const State& state, const KernelArguments& arguments) {
    if (state.film_compression.available) {
        compression_kernel = arguments.make<FilmCompression>(state);
        add(compression_kernel, true, true);
    }
    // The damage is made before the gate, so that it is the gate's first listener, but it runs
    // late in the chain (after the colour head).
    if (state.film_damage.available) {
        damage_kernel = arguments.make<FilmDamageKernel>(state);
    }
    // The gate is made first so that the kernels shaped by its mask can listen to it, but it
    // runs after them and the vignette.
    if (state.overscan.available) {
        overscan_kernel = arguments.make<OverscanKernel>(state);
        forward_overscan_mask(&Base::damage_kernel);
    }
    // One of three: with both sections available the mixer runs them side by side, else the
    // one that is.
    const bool halation_available = state.halation_options.available;
    const bool bloom_available = state.bloom_options.available;
    if (halation_available && bloom_available) {
        halation_bloom_mixer = arguments.make<HalationBloomMixer>(state);
        forward_overscan_mask(&Base::halation_bloom_mixer);
        add(halation_bloom_mixer, true, false);
    } else if (halation_available) {
        halation = arguments.make<HalationKernel>(state);
        forward_overscan_mask(&Base::halation);
        add(halation, true, false);
    } else if (bloom_available) {
        film_bloom = arguments.make<FilmBloomKernel>(state);
        forward_overscan_mask(&Base::film_bloom);
        add(film_bloom, true, false);
    }
    if (state.vignette_options.available) {
        vignette = arguments.make<VignetteKernel>(state);
        add(vignette, true, true);
    }
    if (overscan_kernel) {
        add(overscan_kernel, true, true);
    }
}

void Base::build_grain_stage(const State& state, const KernelArguments& arguments) {
    // Both grain models are built; update() runs the one the record's type names.
    const states::Grain& grain = state.grain_options;
    if (!grain.available) {
        return;
    }
    film_grain = arguments.make<FilmGrainKernel>(state);
    scan_grain = arguments.make<ScanGrainKernel>(state);
    forward_overscan_mask(&Base::film_grain);
    add(film_grain, grain.type == 0, false);
    add(scan_grain, grain.type == 1, false);
}

void Base::build_print_stage(const State& state, const KernelArguments& arguments) {
    const states::Print& print = state.print_options;
    if (print.available) {
        film_print = arguments.make<FilmPrintKernel>(state);
        add(film_print, true, true);
    }
    if (state.film.available) {
        film_profile = arguments.make<FilmProfileKernel>(state);
        // Without a per-channel clip: colours are scaled into the tables' cube.
        film_normalize = std::make_shared<FilmNormalizeKernel>(
            arguments.command_queue, nullptr, nullptr, false, arguments.wait_until_completed,
            arguments.library_path);
        add(film_normalize, true, true);
        add(film_profile, true, true);
    }
    if (print.available && print.print_media.available) {
        print_profile = arguments.make<FilmPrintProfileKernel>(state);
        add(print_profile, true, true);
        // Switched on by update() while the print space is asked for.
        print_log_transform = arguments.transform(cineon_print_log_space(), into_working_space);
        add(print_log_transform, false, true);
    }
    if (state.expand.available) {
        film_expand = arguments.make<FilmExpandKernel>(state);
        add(film_expand, true, true);
    }
    if (print.color_head.available || state.film_breath.available) {
        color_head_kernel = arguments.make<ColorHeadKernel>(state);
        forward_overscan_mask(&Base::color_head_kernel);
        // Switched on by update(); it gets the gate's mask only from the gate itself.
        add(color_head_kernel, false, true);
    }
    if (damage_kernel) {
        add(damage_kernel, true, true);
    }
    if (print.available || state.film_breath.available) {
        film_saturation = arguments.make<FilmSaturationKernel>(state);
        add(film_saturation, true, true);
    }
}

void Base::update(const State& state) {
    const Frame frame{state, needs_working_space(state), mask,
                      overscan_kernel != nullptr && state.overscan.enabled};
    // One row per kernel: the member, what it is fed and when it runs.
    static constexpr std::tuple rows{
        row<Feed::nothing>(
            &Base::input_transform,
            [](const Frame& f) { return f.state.input.space_active && f.working_space; }),
        row<Feed::state>(&Base::compression_kernel,
                         [](const Frame& f) { return f.state.film_compression.enabled; }),
        row<Feed::state>(&Base::source_boost, [](const Frame& f) { return f.state.input.enabled; }),
        // A profile change takes effect only while the camera source and record are on.
        row<Feed::state_while>(&Base::camera_profile,
                               [](const Frame& f) {
                                   return f.state.input.space.type == StreamSpace::camera_type &&
                                          f.state.input.camera.enabled;
                               }),
        row<Feed::state>(&Base::ca_reduction_kernel,
                         [](const Frame& f) { return f.state.input.ca_reduction.enabled; }),
        row<Feed::state>(&Base::white_balance,
                         [](const Frame& f) { return f.state.input.enabled; }),
        // With both sections off the mixer keeps its State and stays switched on: it then
        // passes the source through.
        row<Feed::mask_and_state_while>(&Base::halation_bloom_mixer,
                                        [](const Frame& f) {
                                            return f.state.halation_options.enabled ||
                                                   f.state.bloom_options.enabled;
                                        }),
        row<Feed::mask_and_state>(&Base::halation,
                                  [](const Frame& f) { return f.state.halation_options.enabled; }),
        row<Feed::mask_and_state>(&Base::film_bloom,
                                  [](const Frame& f) { return f.state.bloom_options.enabled; }),
        // The gate's step draws the vignette inside its frame; a gate the chain lacks draws
        // nothing, so the vignette keeps its own step.
        row<Feed::mask_and_state>(
            &Base::vignette,
            [](const Frame& f) { return f.state.vignette_options.enabled && !f.gate_frames; }),
        row<Feed::state>(&Base::film_print,
                         [](const Frame& f) {
                             return f.state.film_breath.enabled || f.state.print_options.enabled;
                         }),
        row<Feed::state>(&Base::film_saturation,
                         [](const Frame& f) {
                             return f.state.film_breath.enabled || f.state.print_options.enabled;
                         }),
        row<Feed::mask_and_state>(&Base::film_grain,
                                  [](const Frame& f) {
                                      return f.state.grain_options.type == 0 &&
                                             f.state.grain_options.enabled;
                                  }),
        row<Feed::state>(&Base::scan_grain,
                         [](const Frame& f) {
                             return f.state.grain_options.type == 1 &&
                                    f.state.grain_options.enabled;
                         }),
        row<Feed::nothing>(&Base::film_normalize, normalizes),
        // Built together with film_normalize, so always fed.
        row<Feed::state>(&Base::film_profile, [](const Frame& f) { return f.state.film.enabled; }),
        row<Feed::state>(&Base::print_profile,
                         [](const Frame& f) {
                             return f.state.print_options.print_media.profile.is_exist &&
                                    f.state.print_options.enabled;
                         }),
        row<Feed::nothing>(&Base::print_log_transform,
                           [](const Frame& f) {
                               return f.state.print_options.cineon_print_space &&
                                      f.state.print_options.enabled;
                           }),
        row<Feed::state>(&Base::color_head_kernel,
                         [](const Frame& f) {
                             return f.state.film_breath.enabled ||
                                    f.state.print_options.color_head.enabled;
                         }),
        row<Feed::state>(&Base::overscan_kernel,
                         [](const Frame& f) { return f.state.overscan.enabled; }),
        row<Feed::mask_and_state>(&Base::damage_kernel,
                                  [](const Frame& f) { return f.state.film_damage.enabled; }),
        row<Feed::state>(&Base::film_expand, [](const Frame& f) { return f.state.expand.enabled; }),
        row<Feed::nothing>(
            &Base::output_transform,
            [](const Frame& f) { return f.working_space && f.state.output.space_active; }),
    };
    std::apply([&](const auto&... each) { (apply_row(*this, each, frame), ...); }, rows);
}

void Base::process(bool emplace) {
    if (overscan_kernel) {
        overscan_kernel->prepare_mask(get_source());
    }
    Filter::process(emplace);
}

void Base::set_mask(const Texture& mask_texture) {
    mask = mask_texture;
}

}  // namespace talvoren::processor
