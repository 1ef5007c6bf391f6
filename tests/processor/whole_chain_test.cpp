// Every section of the film chain together, through Base and Post as processor::Film runs them,
// with camera, film and print profiles written by the tests' own profile writer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "kernels/damage/patch_cache.h"
#include "kernels/damage/patch_params.h"
#include "kernels/grain/film_grain_generator.h"
#include "kernels/grain/scan_grain_kernel.h"
#include "kernels/overscan/gates_cache.h"
#include "processor/film.h"
#include "src/profiles_gpu/profile_caches.h"
#include "states/state.h"
#include "tests/platform/scratch.h"
#include "tests/processor/chain_fixture.h"
#include "tests/processor/whole_chain_state.h"

namespace talvoren::processor {
namespace {

using test::Pixels;

constexpr std::uint64_t width = 64;
constexpr std::uint64_t height = 40;

// The chain's own steps: each kernel a section launches as its last (or only) pass.
const std::string transform = "kernel_stream_transform_ext";
const std::string boost = "kernel_talvoren_source_boost";
const std::string camera = "kernel_talvoren_camera_profile";
const std::string defringe = "kernel_ca_reduction";
const std::string balance = "kernel_white_balance";
const std::string compression = "kernel_talvoren_film_compression";
const std::string halation = "kernel_halation_layer";
const std::string bloom = "kernel_glowBlender";
const std::string mixer = "kernel_halation_bloom_mixer";
const std::string vignette = "kernel_vignette";
const std::string gate_made = "kernel_talvoren_overscan";  // the gate assembled, before the chain
const std::string gate = "kernel_talvoren_overscan_overlay";  // its mask, then the picture framed
const std::string film_grain = "kernel_film_grain_resampler";
const std::string scan_grain = "kernel_scan_grain";
const std::string print = "kernel_film_print";
const std::string normalize = "kernel_talvoren_clut_normalize";
const std::string profile = "kernel_talvoren_film_profile";  // the film's and the medium's
const std::string expand = "kernel_film_expand";
const std::string head = "kernel_color_head";
const std::string saturation = "kernel_film_saturation";
const std::string blend = "kernel_talvoren_output_blend";
const std::string weave = "kernel_gate_weave";
const std::string false_colours = "kernel_falseColor";
const std::string clipping = "kernel_clipping_colors";

bool is_damage(const std::string& name) {
    return name.starts_with("kernel_talvoren_patch0") && name.ends_with("_overlay");
}

std::vector<std::string> steps() {
    static const std::set<std::string> markers{
        transform,  boost,      camera, defringe,  balance,       compression,
        halation,   bloom,      mixer,  vignette,  gate_made,     gate,
        film_grain, scan_grain, print,  normalize, profile,       expand,
        head,       saturation, blend,  weave,     false_colours, clipping};
    std::vector<std::string> names = test::launched();
    std::erase_if(
        names, [](const std::string& name) { return !markers.contains(name) && !is_damage(name); });
    // The damage runs one patch pass per damage type: one step.
    std::ranges::replace_if(names, is_damage, std::string("damage"));
    const auto repeated = std::ranges::unique(
        names, [](const auto& a, const auto& b) { return a == "damage" && b == "damage"; });
    names.erase(repeated.begin(), repeated.end());
    return names;
}

// The chain tables' order with every section on: the film gate is made and its mask drawn
// before the chain, so that the steps before it get the frame's mask; it draws the vignette
// inside its own step, just before the picture is framed.
std::vector<std::string> chain_order(std::int32_t grain_type) {
    return {gate_made,  gate,
            transform,  boost,
            camera,     defringe,
            balance,    compression,
            halation,   bloom,
            mixer,      vignette,
            gate,       grain_type == 0 ? film_grain : scan_grain,
            print,      normalize,
            profile,    profile,
            transform,  expand,
            head,       "damage",
            saturation, transform,
            blend,      weave,
            transform,  false_colours,
            clipping,   transform};
}

class WholeChainTest : public test::ChainTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        test::ChainTest::SetUp();
        cudacpu::testing::set_block_paths(GetParam());
        // Caches of an earlier test hold textures of an earlier cudacpu.
        clear_profile_caches();
        gates_cache_instance()->reset();
        impl::patch_cache::clear(patch_cache_instance());
        test::write_chain_profiles(folder.path());
        source = test::make_texture(width, height, test::ramp(width, height));
    }

    void TearDown() override {
        clear_profile_caches();
        cudacpu::testing::set_block_paths(true);
        test::ChainTest::TearDown();
    }

    State everything_on(std::int32_t grain_type = 0) {
        return test::everything_on(folder.path(), grain_type);
    }

    // As the render driver runs the pipeline, the random sources restarted so that renders repeat.
    Pixels render(const State& state) {
        FilmGrainGenerator::reseed(7);
        ScanGrainKernel::reseed(7);
        reseed_patch_engines(11, 13);
        // The gate's picks also avoid the image of the frame before.
        gates_cache_instance()->reset();
        reseed_gate_choice_engine(5);
        const Texture destination = test::make_texture(width, height);
        cudacpu::testing::clear_launches();
        auto film = std::make_shared<Film>(test::chain_queue(), state, false);
        film->set_source(source);
        film->set_destination(destination);
        film->process();
        return test::read(destination);
    }

    test::TempFolder folder;
    Texture source;
};

TEST_P(WholeChainTest, EverySectionRunsInChainOrderAndWritesEveryPixel) {
    for (const std::int32_t grain_type : {0, 1}) {
        SCOPED_TRACE("grain type " + std::to_string(grain_type));
        const Pixels frame = render(everything_on(grain_type));
        EXPECT_EQ(steps(), chain_order(grain_type));
        // Device memory starts as NaN: a pixel nobody wrote shows.
        EXPECT_TRUE(std::ranges::all_of(frame, [](float v) { return std::isfinite(v); }));
        EXPECT_NE(frame, test::read(source));
        EXPECT_EQ(render(everything_on(grain_type)), frame);
    }
}

// A section switched off: exactly its launches go, and the frame is the one of the chain built
// without the section. The camera off keeps the source boost, which the input section runs.
TEST_P(WholeChainTest, ASectionSwitchedOffIsTheChainWithoutIt) {
    struct Case {
        const char* label;
        void (*off)(State&);
        void (*unavailable)(State&);
        std::vector<std::string> removed;  // steps
    };
    const Case cases[] = {
        {"camera",
         [](State& s) { s.input.camera.enabled = false; },
         [](State& s) { s.input.camera.available = false; },
         {camera}},
        {"defringe",
         [](State& s) { s.input.ca_reduction.enabled = false; },
         [](State& s) { s.input.ca_reduction.available = false; },
         {defringe}},
        {"compression",
         [](State& s) { s.film_compression.enabled = false; },
         [](State& s) { s.film_compression.available = false; },
         {compression}},
        {"damage",
         [](State& s) { s.film_damage.enabled = false; },
         [](State& s) { s.film_damage.available = false; },
         {"damage"}},
        {"vignette",
         [](State& s) { s.vignette_options.enabled = false; },
         [](State& s) { s.vignette_options.available = false; },
         {vignette}},
        {"grain",
         [](State& s) { s.grain_options.enabled = false; },
         [](State& s) { s.grain_options.available = false; },
         {film_grain}},
        {"expand",
         [](State& s) { s.expand.enabled = false; },
         [](State& s) { s.expand.available = false; },
         {expand}},
        {"colour head",
         [](State& s) { s.print_options.color_head.enabled = false; },
         [](State& s) { s.print_options.color_head.available = false; },
         {head}},
        {"gate weave",
         [](State& s) { s.gate_weave.enabled = false; },
         [](State& s) { s.gate_weave.available = false; },
         {weave}},
        {"false colours",
         [](State& s) { s.output.false_colors.enabled = false; },
         [](State& s) { s.output.false_colors.available = false; },
         {false_colours}},
    };
    const State all = everything_on();
    render(all);
    const std::vector<std::string> every_step = steps();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        State off = all;
        c.off(off);
        const Pixels frame = render(off);
        const std::vector<std::string> left = steps();
        // What went, counted by name.
        std::map<std::string, int> gone;
        for (const std::string& name : every_step) {
            ++gone[name];
        }
        for (const std::string& name : left) {
            --gone[name];
        }
        std::map<std::string, int> expected;
        for (const std::string& name : c.removed) {
            ++expected[name];
        }
        std::erase_if(gone, [](const auto& entry) { return entry.second == 0; });
        EXPECT_EQ(gone, expected);
        State without = off;
        c.unavailable(without);
        EXPECT_EQ(frame, render(without));
    }
}

// The film gate switched off: its step goes and the vignette runs as a step of its own.
TEST_P(WholeChainTest, TheGateOffGivesTheVignetteItsOwnStep) {
    State state = everything_on();
    state.overscan.enabled = false;
    const Pixels frame = render(state);
    std::vector<std::string> expected = chain_order(0);
    std::erase_if(expected,
                  [](const std::string& name) { return name == gate_made || name == gate; });
    EXPECT_EQ(steps(), expected);
    State without = state;
    without.overscan.available = false;
    EXPECT_EQ(frame, render(without));
}

INSTANTIATE_TEST_SUITE_P(Paths, WholeChainTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "block" : "per_pixel";
                         });

}  // namespace
}  // namespace talvoren::processor
