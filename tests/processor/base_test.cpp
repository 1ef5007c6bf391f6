#include "processor/base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "kernels/damage/patch_cache.h"
#include "kernels/film/color_head_kernel.h"
#include "kernels/film/film_compression.h"
#include "kernels/film/film_expand_kernel.h"
#include "kernels/film/film_print_kernel.h"
#include "kernels/film/film_saturation_kernel.h"
#include "kernels/grain/film_grain_resampler.h"
#include "kernels/halation/halation_bloom_mixer.h"
#include "kernels/halation/halation_kernel.h"
#include "kernels/overscan/gates_cache.h"
#include "kernels/vignette/vignette_kernel.h"
#include "states/state.h"
#include "talvoren/gpu/kernels/cuda/texture2d.h"
#include "tests/processor/chain_fixture.h"

namespace talvoren::processor {
namespace {

using test::launched;
using test::make_texture;

constexpr std::uint64_t width = 24;
constexpr std::uint64_t height = 16;

const std::string bloom_step = "kernel_glowBlender";  // the bloom's last pass

// Every section a test here does not look at made unavailable.
State nothing_available() {
    State state;
    state.input.available = false;
    state.input.camera.available = false;
    state.film.available = false;
    state.film_compression.available = false;
    state.film_damage.available = false;
    state.expand.available = false;
    state.print_options.available = false;
    state.print_options.color_head.available = false;
    state.grain_options.available = false;
    state.halation_options.available = false;
    state.bloom_options.available = false;
    state.vignette_options.available = false;
    state.film_breath.available = false;
    state.overscan.available = false;
    return state;
}

class BaseTest : public test::ChainTest {
  protected:
    // As processor::Film runs Base: built from the State, updated with `frame`, then processed.
    void render(const State& built, const State& frame) {
        auto base = std::make_shared<Base>(test::chain_queue(), built,
                                           make_texture(width, height, test::ramp(width, height)),
                                           make_texture(width, height), false, "");
        base->set_mask(make_texture(width, height));
        base->update(frame);
        cudacpu::testing::clear_launches();
        base->process();
    }
    void render(const State& state) { render(state, state); }
};

// The chain's steps of interest, in launch order.
std::vector<std::string> steps_among(const std::set<std::string>& of_interest) {
    std::vector<std::string> names = launched();
    std::erase_if(names, [&](const std::string& name) { return !of_interest.contains(name); });
    return names;
}

cudacpu::testing::Launch only_launch_of(const std::string& kernel) {
    std::vector<cudacpu::testing::Launch> launches = cudacpu::testing::launches();
    std::erase_if(launches, [&](const auto& launch) { return launch.kernel != kernel; });
    EXPECT_EQ(launches.size(), 1u) << kernel;
    return launches.empty() ? cudacpu::testing::Launch{} : launches[0];
}

// The cases of a table: a change to the section's State and the steps that then run.
struct Case {
    const char* label;
    void (*prepare)(State&);
    std::vector<std::string> steps;
};

// The halation steps: with both the halation and the bloom available the halation-bloom mixer
// runs in their place, with halation alone the halation kernel; the mixer is fed only while one
// of its sections is enabled.

using BaseHalationTest = BaseTest;

const std::string mixer_step = "kernel_halation_bloom_mixer";
const std::string halation_step = "kernel_halation_layer";  // the halation's last pass

// Nothing available but the halation and the bloom, both enabled.
State halation_state() {
    State state = nothing_available();
    state.halation_options.available = true;
    state.halation_options.enabled = true;
    state.bloom_options.available = true;
    state.bloom_options.enabled = true;
    return state;
}

std::vector<std::string> halation_steps() {
    return steps_among({mixer_step, halation_step, bloom_step});
}

TEST_F(BaseHalationTest, TheAvailableSectionsPickOneStep) {
    const Case cases[] = {
        {"both: the mixer runs both", [](State&) {}, {halation_step, bloom_step, mixer_step}},
        {"both, bloom off: the mixer runs the halation",
         [](State& s) { s.bloom_options.enabled = false; },
         {halation_step, mixer_step}},
        {"both off: the mixer passes the source",
         [](State& s) {
             s.bloom_options.enabled = false;
             s.halation_options.enabled = false;
         },
         {mixer_step}},
        {"halation alone", [](State& s) { s.bloom_options.available = false; }, {halation_step}},
        {"halation alone, off",
         [](State& s) {
             s.bloom_options.available = false;
             s.halation_options.enabled = false;
         },
         {}},
        {"bloom alone", [](State& s) { s.halation_options.available = false; }, {bloom_step}},
        {"neither",
         [](State& s) {
             s.halation_options.available = false;
             s.bloom_options.available = false;
         },
         {}},
    };
    for (const Case& c : cases) {
        State state = halation_state();
        c.prepare(state);
        render(state);
        EXPECT_EQ(halation_steps(), c.steps) << c.label;
    }
}

TEST_F(BaseHalationTest, UpdateHandsTheHalationTheFramesState) {
    State built = halation_state();
    built.bloom_options.available = false;
    built.halation_options.enabled = false;
    State frame = built;
    frame.halation_options.enabled = true;
    frame.halation_options.opacity.value = 25.0f;
    render(built, frame);
    EXPECT_FLOAT_EQ(
        only_launch_of(halation_step).argument<float>(HalationKernel::LayerArgs::opacity), 0.25f);
}

TEST_F(BaseHalationTest, TheMixerIsFedOnlyWhileASectionIsEnabled) {
    using Args = HalationBloomMixer::Args;
    State built = halation_state();
    built.bloom_options.enabled = false;
    State frame = halation_state();
    frame.halation_options.enabled = false;
    render(built, frame);
    const cudacpu::testing::Launch fed = only_launch_of(mixer_step);
    EXPECT_TRUE(fed.argument<bool>(Args::bloom_enabled));
    EXPECT_FALSE(fed.argument<bool>(Args::halation_enabled));

    // Both off: the mixer keeps the State it was built with and stays in the chain.
    frame.bloom_options.enabled = false;
    render(built, frame);
    const cudacpu::testing::Launch kept = only_launch_of(mixer_step);
    EXPECT_FALSE(kept.argument<bool>(Args::bloom_enabled));
    EXPECT_TRUE(kept.argument<bool>(Args::halation_enabled));
}

// The vignette step: built when its record is available, after the bloom, and run while it is
// enabled and the film gate is not.

using BaseVignetteTest = BaseTest;

const std::string vignette_kernel = "kernel_vignette";

// Nothing available but the vignette (and, where a case says so, the bloom).
State vignette_state() {
    State state = nothing_available();
    state.vignette_options.available = true;
    state.vignette_options.enabled = true;
    return state;
}

std::vector<std::string> vignette_steps() {
    return steps_among({vignette_kernel, bloom_step});
}

TEST_F(BaseVignetteTest, TheStepRunsWhenEnabledAndTheGateIsOff) {
    const Case cases[] = {
        {"enabled", [](State&) {}, {vignette_kernel}},
        {"after the bloom",
         [](State& s) {
             s.bloom_options.available = true;
             s.bloom_options.enabled = true;
         },
         {bloom_step, vignette_kernel}},
        {"disabled", [](State& s) { s.vignette_options.enabled = false; }, {}},
        {"unavailable", [](State& s) { s.vignette_options.available = false; }, {}},
        {"film gate enabled, though unavailable here",
         [](State& s) { s.overscan.enabled = true; },
         {vignette_kernel}},
        {"film gate available but off",
         [](State& s) { s.overscan.available = true; },
         {vignette_kernel}},
    };
    for (const Case& c : cases) {
        State state = vignette_state();
        c.prepare(state);
        render(state);
        EXPECT_EQ(vignette_steps(), c.steps) << c.label;
    }
}

TEST_F(BaseVignetteTest, UpdateHandsTheKernelTheFramesState) {
    State built = vignette_state();
    built.vignette_options.enabled = false;
    State frame = vignette_state();
    frame.vignette_options.exposure.value = 1.25f;
    render(built, frame);
    EXPECT_EQ(only_launch_of(vignette_kernel).argument<float>(VignetteKernel::Args::exposure),
              1.25f);
}

// The grain step: both grain kernels are built when the record is available, after the bloom,
// and the record's type picks the one that runs while it is enabled.

using BaseGrainTest = BaseTest;

const std::string film_grain_step = "kernel_film_grain_resampler";  // the film grain's last pass
const std::string scan_grain_step = "kernel_scan_grain";

// Nothing available but the grain (and, where a case says so, the bloom).
State grain_state() {
    State state = nothing_available();
    state.grain_options.available = true;
    state.grain_options.enabled = true;
    // A small film keeps the grain texture small.
    state.grain_options.canvas_size = {48.0f, 32.0f};
    return state;
}

std::vector<std::string> grain_steps() {
    return steps_among({film_grain_step, scan_grain_step, bloom_step});
}

TEST_F(BaseGrainTest, TheRecordsTypePicksTheGrainThatRuns) {
    const Case cases[] = {
        {"film grain", [](State&) {}, {film_grain_step}},
        {"scan grain", [](State& s) { s.grain_options.type = 1; }, {scan_grain_step}},
        {"a type of neither", [](State& s) { s.grain_options.type = 2; }, {}},
        {"disabled", [](State& s) { s.grain_options.enabled = false; }, {}},
        {"unavailable", [](State& s) { s.grain_options.available = false; }, {}},
        {"after the bloom",
         [](State& s) {
             s.bloom_options.available = true;
             s.bloom_options.enabled = true;
         },
         {bloom_step, film_grain_step}},
    };
    for (const Case& c : cases) {
        State state = grain_state();
        c.prepare(state);
        render(state);
        EXPECT_EQ(grain_steps(), c.steps) << c.label;
    }
}

// Both kernels stay in the chain: a type the frame changes is followed.
TEST_F(BaseGrainTest, UpdateSwitchesBetweenTheModelsAndHandsOnTheFramesState) {
    State built = grain_state();
    State frame = grain_state();
    frame.grain_options.type = 1;
    render(built, frame);
    EXPECT_EQ(grain_steps(), std::vector<std::string>{scan_grain_step});

    built.grain_options.type = 1;
    built.grain_options.enabled = false;
    frame.grain_options.type = 0;
    frame.grain_options.amount.value = 100.0f;
    render(built, frame);
    EXPECT_EQ(grain_steps(), std::vector<std::string>{film_grain_step});
    // The level curve at the slider's top: 0.68 + 0.12 + 0.2.
    EXPECT_FLOAT_EQ(
        only_launch_of(film_grain_step).argument<float>(impl::FilmGrainKernelImpl::Args::amount),
        1.0f);
}

// The film gate: made before the kernels its mask shapes, run after the bloom and the vignette
// and before the grain; it publishes the frame's mask before the chain runs, so the kernels
// before it get the mask of the frame they process.

class BaseOverscanTest : public BaseTest {
  protected:
    void SetUp() override {
        BaseTest::SetUp();
        // Textures of an earlier test's cudacpu must not be served again.
        gates_cache_instance()->reset();
    }
};

const std::string overscan_step = "kernel_talvoren_overscan";

State overscan_state() {
    State state = nothing_available();
    state.overscan.available = true;
    state.overscan.enabled = true;
    state.bloom_options.available = true;
    state.bloom_options.enabled = true;
    state.vignette_options.available = true;
    state.vignette_options.enabled = true;
    state.grain_options.available = true;
    state.grain_options.enabled = true;
    return state;
}

// The gate over the picture, and its mask over white.
const std::string gate_overlay_step = "kernel_talvoren_overscan_overlay";

TEST_F(BaseOverscanTest, TheGateRunsBetweenTheBloomAndTheGrainAndFramesTheVignette) {
    const std::set<std::string> of_interest{bloom_step, vignette_kernel, overscan_step,
                                            gate_overlay_step, film_grain_step};
    render(overscan_state());
    // The gate is assembled and its mask drawn before the chain; the picture is framed in the
    // gate's own step.
    EXPECT_EQ(steps_among(of_interest),
              (std::vector<std::string>{overscan_step, gate_overlay_step, bloom_step,
                                        vignette_kernel, gate_overlay_step, film_grain_step}));
    // Off: the vignette runs as its own step and the gate copies.
    State off = overscan_state();
    off.overscan.enabled = false;
    render(off);
    EXPECT_EQ(steps_among(of_interest),
              (std::vector<std::string>{bloom_step, vignette_kernel, film_grain_step}));
}

// Each of the steps before the gate reads the gate's mask of the frame it processes, from the
// first frame on.
TEST_F(BaseOverscanTest, TheStepsBeforeTheGateBindTheGatesMaskOfTheSameFrame) {
    struct MaskCase {
        const char* label;
        void (*prepare)(State&);
        std::string step;
        std::size_t mask_argument;
    };
    const MaskCase cases[] = {
        {"bloom", [](State&) {}, bloom_step, 8},  // the glow blend's gate mask
        {"halation",
         [](State& s) {
             s.bloom_options.available = false;
             s.halation_options.available = true;
             s.halation_options.enabled = true;
         },
         halation_step, HalationKernel::LayerArgs::overscan_mask},
        {"mixer: its bloom",
         [](State& s) {
             s.halation_options.available = true;
             s.halation_options.enabled = true;
         },
         bloom_step, 8},
        {"mixer: its halation",
         [](State& s) {
             s.halation_options.available = true;
             s.halation_options.enabled = true;
         },
         halation_step, HalationKernel::LayerArgs::overscan_mask},
    };
    using Record = device::texture2d<float4>;
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.label);
        State state = overscan_state();
        c.prepare(state);
        auto base = std::make_shared<Base>(test::chain_queue(), state,
                                           make_texture(width, height, test::ramp(width, height)),
                                           make_texture(width, height), false, "");
        base->set_mask(make_texture(width, height));
        base->update(state);
        std::vector<std::uint64_t> mask_widths;
        for (int frame = 0; frame < 2; ++frame) {
            cudacpu::testing::clear_launches();
            base->process();
            mask_widths.push_back(only_launch_of(c.step).argument<Record>(c.mask_argument).width);
        }
        // Without the gate's mask the step reads a white 1 x 1 one.
        EXPECT_EQ(mask_widths, (std::vector<std::uint64_t>{width, width}));
    }
}

// The camera steps: the source boost and the camera profile come after the input transform
// when the camera is available, the profile switched by the camera source and record. Without a
// profile file the profile step copies (a pass before the white balance); the chain ends with
// a copy into the destination either way.

using BaseCameraTest = BaseTest;

const std::string boost_step = "kernel_talvoren_source_boost";
const std::string profile_step = "kernel_talvoren_camera_profile";
const std::string copy_step = "kernel_talvoren_pass";
const std::string balance_step = "kernel_white_balance";

State camera_state() {
    State state = nothing_available();
    state.input.available = true;
    state.input.enabled = true;
    state.input.camera.available = true;
    state.input.camera.enabled = true;
    state.input.space.type = StreamSpace::camera_type;
    state.input.camera.profile.set_storage_dir("/nonexistent");
    state.input.camera.profile.set("camera", "/camera.clut");
    return state;
}

TEST_F(BaseCameraTest, TheCameraStepsRunWithTheCameraSource) {
    const Case cases[] = {
        {"camera source", [](State&) {}, {boost_step, copy_step, balance_step, copy_step}},
        {"camera record off",
         [](State& s) { s.input.camera.enabled = false; },
         {boost_step, balance_step, copy_step}},
        {"another source",
         [](State& s) { s.input.space.type = 0; },
         {boost_step, balance_step, copy_step}},
        {"input off", [](State& s) { s.input.enabled = false; }, {copy_step, copy_step}},
        {"camera unavailable",
         [](State& s) { s.input.camera.available = false; },
         {balance_step, copy_step}},
    };
    for (const Case& c : cases) {
        State state = camera_state();
        c.prepare(state);
        render(state);
        EXPECT_EQ(steps_among({boost_step, profile_step, copy_step, balance_step}), c.steps)
            << c.label;
    }
}

// The print steps after the grain: film print, print-log transform, film expand, colour head and
// film saturation, each built from its record's available flag and switched by its enable rule.

using BasePrintTest = BaseTest;

const std::string print_step = "kernel_film_print";
const std::string print_table_step = "kernel_film_print_lut";
const std::string print_log_step = "kernel_stream_transform_ext";
const std::string expand_step = "kernel_film_expand";
const std::string head_step = "kernel_color_head";
const std::string saturation_step = "kernel_film_saturation";

// Nothing available but the print, its medium, expand and the colour head, all enabled, the
// print space asked for.
State print_state() {
    State state = nothing_available();
    state.print_options.available = true;
    state.print_options.enabled = true;
    state.print_options.print_media.available = true;
    state.print_options.cineon_print_space = true;
    state.print_options.color_head.available = true;
    state.print_options.color_head.enabled = true;
    state.expand.available = true;
    state.expand.enabled = true;
    return state;
}

std::vector<std::string> print_steps() {
    return steps_among({print_step, print_log_step, expand_step, head_step, saturation_step});
}

TEST_F(BasePrintTest, TheStepsRunInChainOrderByTheirRules) {
    const Case cases[] = {
        {"every step",
         [](State&) {},
         {print_step, print_log_step, expand_step, head_step, saturation_step}},
        {"print off", [](State& s) { s.print_options.enabled = false; }, {expand_step, head_step}},
        {"print off, film breath on",
         [](State& s) {
             s.print_options.enabled = false;
             s.film_breath.available = true;
             s.film_breath.enabled = true;
         },
         {print_step, expand_step, head_step, saturation_step}},
        {"no print space",
         [](State& s) { s.print_options.cineon_print_space = false; },
         {print_step, expand_step, head_step, saturation_step}},
        {"print medium unavailable",
         [](State& s) { s.print_options.print_media.available = false; },
         {print_step, expand_step, head_step, saturation_step}},
        {"expand off",
         [](State& s) { s.expand.enabled = false; },
         {print_step, print_log_step, head_step, saturation_step}},
        {"expand unavailable",
         [](State& s) { s.expand.available = false; },
         {print_step, print_log_step, head_step, saturation_step}},
        {"colour head off",
         [](State& s) { s.print_options.color_head.enabled = false; },
         {print_step, print_log_step, expand_step, saturation_step}},
        {"colour head unavailable",
         [](State& s) { s.print_options.color_head.available = false; },
         {print_step, print_log_step, expand_step, saturation_step}},
        {"colour head unavailable, film breath available",
         [](State& s) {
             s.print_options.color_head.available = false;
             s.film_breath.available = true;
         },
         {print_step, print_log_step, expand_step, head_step, saturation_step}},
        {"print unavailable",
         [](State& s) { s.print_options.available = false; },
         {expand_step, head_step}},
    };
    for (const Case& c : cases) {
        State state = print_state();
        c.prepare(state);
        render(state);
        EXPECT_EQ(print_steps(), c.steps) << c.label;
    }
}

TEST_F(BasePrintTest, UpdateHandsTheStepsTheFramesState) {
    const State built = print_state();
    State frame = print_state();
    frame.print_options.exposure = 0.5f;
    frame.expand.blacks.value = 5.0f;
    frame.print_options.color_head.yellow.value = 25.0f;  // -50..50 onto -1..1
    frame.print_options.saturation.value = 40.0f;
    render(built, frame);
    // The print table renders once more before the first pass, with the frame's settings.
    EXPECT_EQ(only_launch_of(print_table_step)
                  .argument<float>(impl::FilmPrintKernelProfile::Args::exposure),
              0.5f);
    EXPECT_FLOAT_EQ(only_launch_of(expand_step).argument<float>(FilmExpandKernel::Args::blacks),
                    0.05f);
    EXPECT_FLOAT_EQ(only_launch_of(head_step).argument<float>(ColorHeadKernel::Args::yellow), 0.5f);
    EXPECT_FLOAT_EQ(
        only_launch_of(saturation_step).argument<float>(FilmSaturationKernel::Args::saturation),
        0.4f);
}

// The film look with every section available: the compression after the input steps, then the
// print steps with the film's normalisation and profile and the print medium's profile between
// the print and its log transform. Without profile files both profiles copy their source.

const std::string compression_step = "kernel_talvoren_film_compression";
const std::string normalize_step = "kernel_talvoren_clut_normalize";

State film_look_state() {
    State state = print_state();
    state.film_compression.available = true;
    state.film_compression.enabled = true;
    state.film.available = true;
    state.film.enabled = true;
    state.print_options.print_media.profile.is_exist = true;
    return state;
}

std::vector<std::string> film_look_steps() {
    return steps_among({compression_step, print_step, normalize_step, copy_step, print_log_step,
                        expand_step, head_step, saturation_step});
}

TEST_F(BasePrintTest, TheFilmLookRunsInChainOrder) {
    render(film_look_state());
    // Every step runs, so the last writes the destination itself.
    EXPECT_EQ(film_look_steps(),
              (std::vector<std::string>{compression_step, print_step, normalize_step, copy_step,
                                        copy_step, print_log_step, expand_step, head_step,
                                        saturation_step}));
    State off = film_look_state();
    off.film_compression.enabled = false;
    render(off);
    EXPECT_EQ(steps_among({compression_step}), std::vector<std::string>{});
}

TEST_F(BasePrintTest, TheNormalisationFollowsTheMediumAndTheFilm) {
    const Case cases[] = {
        {"film on", [](State&) {}, {normalize_step}},
        {"linear medium, film off",
         [](State& s) {
             s.print_options.print_media.profile.id = "linear";
             s.film.enabled = false;
         },
         {}},
        {"linear medium, film on, no normalize asked",
         [](State& s) {
             s.print_options.print_media.profile.id = "linear";
             s.film.profile.normalize = false;
         },
         {normalize_step}},
        {"film off, print on",
         [](State& s) {
             s.film.enabled = false;
             s.print_options.enabled = true;
         },
         {normalize_step}},
        {"film and print off",
         [](State& s) {
             s.film.enabled = false;
             s.print_options.enabled = false;
         },
         {}},
        {"no normalize asked", [](State& s) { s.film.profile.normalize = false; }, {}},
        {"film unavailable", [](State& s) { s.film.available = false; }, {}},
    };
    for (const Case& c : cases) {
        State state = nothing_available();
        state.film.available = true;
        state.film.enabled = true;
        state.print_options.enabled = false;
        c.prepare(state);
        render(state);
        EXPECT_EQ(steps_among({normalize_step}), c.steps) << c.label;
    }
}

// The print profile runs only while its profile exists and the print is on; its copy is the
// only step between the print and the print-log transform here.
TEST_F(BasePrintTest, ThePrintProfileRunsWhenItsProfileExists) {
    const Case cases[] = {
        {"profile exists",
         [](State& s) { s.print_options.print_media.profile.is_exist = true; },
         {print_step, copy_step, print_log_step}},
        {"no profile", [](State&) {}, {print_step, print_log_step}},
    };
    for (const Case& c : cases) {
        State state = print_state();
        c.prepare(state);
        render(state);
        std::vector<std::string> steps = steps_among({print_step, copy_step, print_log_step});
        const auto log = std::find(steps.begin(), steps.end(), print_log_step);
        steps.erase(log == steps.end() ? log : log + 1, steps.end());
        EXPECT_EQ(steps, c.steps) << c.label;
    }
}

TEST_F(BasePrintTest, UpdateHandsTheCompressionTheFramesState) {
    State built = film_look_state();
    built.film_compression.enabled = false;
    State frame = film_look_state();
    frame.film_compression.impact.value = 25.0f;  // 0..100 onto 0..1
    render(built, frame);
    EXPECT_FLOAT_EQ(only_launch_of(compression_step).argument<float>(FilmCompression::Args::impact),
                    0.25f);
}

// The colour head runs after the gate and gets the frame's gate mask from it; with the gate
// available but off it keeps its white 1 x 1 mask and is not handed Base's mask.
TEST_F(BaseOverscanTest, TheColourHeadBindsTheGatesMaskOfTheFrame) {
    using Record = device::texture2d<float4>;
    State state = overscan_state();
    state.print_options.color_head.available = true;
    state.print_options.color_head.enabled = true;
    render(state);
    EXPECT_EQ(steps_among({overscan_step, head_step}),
              (std::vector<std::string>{overscan_step, head_step}));
    EXPECT_EQ(
        only_launch_of(head_step).argument<Record>(ColorHeadKernel::Args::overscan_mask).width,
        width);

    state.overscan.enabled = false;
    render(state);
    const Record mask =
        only_launch_of(head_step).argument<Record>(ColorHeadKernel::Args::overscan_mask);
    EXPECT_EQ(mask.width, 1u);
    EXPECT_EQ(mask.height, 1u);
}

// The film damage: made before the gate, so that the gate's mask reaches it first, but run after
// the colour head and before the print saturation; switched by its record's enabled flag.

class BaseDamageTest : public BaseOverscanTest {
  protected:
    void SetUp() override {
        BaseOverscanTest::SetUp();
        // Patch textures of an earlier test's cudacpu must not be served again.
        impl::patch_cache::clear(patch_cache_instance());
    }
};

const std::string damage_step = "kernel_talvoren_patch04_overlay";

// The print steps with film damage on: four patches of dust, no jitter.
State damage_state() {
    State state = print_state();
    state.film_damage.available = true;
    state.film_damage.enabled = true;
    state.film_damage.amount_jitter = false;
    for (states::PatchState type : state.film_damage.get_damage_types()) {
        type.enabled = type.id == "dust";
        state.film_damage.set_damage_type(type);
    }
    return state;
}

TEST_F(BaseDamageTest, TheDamageRunsAfterTheColourHeadWhenEnabled) {
    const Case cases[] = {
        {"on", [](State&) {}, {head_step, damage_step, saturation_step}},
        {"off", [](State& s) { s.film_damage.enabled = false; }, {head_step, saturation_step}},
        {"unavailable",
         [](State& s) { s.film_damage.available = false; },
         {head_step, saturation_step}},
    };
    for (const Case& c : cases) {
        State state = damage_state();
        c.prepare(state);
        render(state);
        EXPECT_EQ(steps_among({head_step, damage_step, saturation_step}), c.steps) << c.label;
    }
}

TEST_F(BaseDamageTest, TheDamageDrawsInsideTheGatesMaskOfTheFrame) {
    using Record = device::texture2d<float4>;
    const std::size_t mask_argument = 10;  // after four patches and their records
    State state = damage_state();
    state.overscan.available = true;
    state.overscan.enabled = true;
    render(state);
    EXPECT_EQ(only_launch_of(damage_step).argument<Record>(mask_argument).width, width);
    // With the gate off the patches read a white 1 x 1 mask.
    state.overscan.enabled = false;
    render(state);
    const Record mask = only_launch_of(damage_step).argument<Record>(mask_argument);
    EXPECT_EQ(mask.width, 1u);
    EXPECT_EQ(mask.height, 1u);
}

}  // namespace
}  // namespace talvoren::processor
