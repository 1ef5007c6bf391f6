/*
 * Runs Film over a 64 by 48 frame and checks which kernels it launches, in what order, and what
 * reaches the destination texture. The FilmTest cases start from bloom_plugin_state(), change a
 * few flags and call render(), which works on the textures made in SetUp. steps() then reduces the
 * launch log to four marker kernels, and read() fetches the pixels. The log grows across renders
 * within one test, so the table of chain cases clears it before each render.
 */
#include "processor/film.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "cudacpu/testing.h"
#include "processor/thumbnail_state.h"
#include "states/state.h"
#include "tests/processor/chain_fixture.h"

namespace talvoren::processor {
namespace {

using test::launched;
using test::make_texture;
using test::Pixels;
using test::read;

constexpr std::uint64_t kWidth = 64;
constexpr std::uint64_t kHeight = 48;

// The input and output conversions launch the same kernel, so only its position in the list tells
// them apart.
const std::string kTransform = "kernel_stream_transform_ext";
const std::string kDefringe = "kernel_ca_reduction";
const std::string kWhiteBalance = "kernel_white_balance";
const std::string kBloom = "kernel_glowBlender";  // the bloom's last pass

// The records the effect instance makes available for this plug-in's feature mask 0x805: the
// input section with defringe (no camera) and the bloom.
State bloom_plugin_state() {
    // Apart from input.enabled, which is set here, and developer.include, only availability is
    // decided. The other enabled flags keep their State defaults, so a test that depends on bloom
    // or defringe being on sets that flag itself.
    State state;
    state.input.available = true;
    state.input.enabled = true;
    state.input.camera.available = false;
    state.input.ca_reduction.available = true;
    state.input.developer.include = false;
    state.film.available = false;
    state.film_compression.available = false;
    state.expand.available = false;
    state.print_options.available = false;
    state.print_options.color_head.available = false;
    state.print_options.print_media.available = false;
    state.output.false_colors.available = false;
    state.grain_options.available = false;
    state.halation_options.available = false;
    state.bloom_options.available = true;
    state.vignette_options.available = false;
    state.film_breath.available = false;
    state.gate_weave.available = false;
    state.film_damage.available = false;
    state.overscan.available = false;
    state.output.available = false;
    state.blur.available = false;
    state.color_checker.available = false;
    return state;
}

// Switches off every effect whose kernel needs the working space.
void without_film_look(State& state) {
    // Clearing enabled matters even for records that are unavailable: in the "input section alone"
    // case the effects are all unavailable, yet both transforms are still expected, while with
    // these flags cleared they disappear.
    state.input.ca_reduction.enabled = false;
    state.expand.enabled = false;
    state.print_options.enabled = false;
    state.print_options.color_head.enabled = false;
    state.film.enabled = false;
    state.grain_options.enabled = false;
    state.bloom_options.enabled = false;
    state.halation_options.enabled = false;
    state.vignette_options.enabled = false;
    state.film_breath.enabled = false;
}

// A dark frame with a bright square in the middle.
Pixels highlight_frame() {
    Pixels pixels;
    for (std::uint64_t y = 0; y < kHeight; ++y) {
        for (std::uint64_t x = 0; x < kWidth; ++x) {
            // The square covers x 28 to 35 and y 20 to 27, 8 by 8 pixels. Its value of 4.0 lies
            // well above 1, so a step that clamps would alter it.
            const bool bright = x >= 28 && x < 36 && y >= 20 && y < 28;
            const float v = bright ? 4.0f : 0.05f;
            pixels.insert(pixels.end(), {v, v, v, 1.0f});
        }
    }
    return pixels;
}

float red_at(const Pixels& pixels, std::uint64_t x, std::uint64_t y) {
    // Four floats make one pixel, row by row: (26, 24) is pixel 24 * 64 + 26 = 1562, so its red is
    // element 6248.
    return pixels[(y * kWidth + x) * 4];
}

// The launches of the chain's own steps, in order, without the sub-passes of the kernels (some
// of which are pass kernels themselves).
std::vector<std::string> steps() {
    // A kernel outside this set is dropped from the result, so a new chain step stays invisible to
    // the step comparison until its name is added here.
    static const std::set<std::string> markers{kTransform, kDefringe, kWhiteBalance, kBloom};
    std::vector<std::string> names = launched();
    std::erase_if(names, [](const std::string& name) { return !markers.contains(name); });
    return names;
}

class FilmTest : public test::ChainTest {
  protected:
    void SetUp() override {
        test::ChainTest::SetUp();
        pixels = highlight_frame();
        source = make_texture(kWidth, kHeight, pixels);
        destination = make_texture(kWidth, kHeight);
    }

    // As the render driver runs it.
    void render(const State& state) {
        // A new Film is built for each call and released on return, so no chain carries over from
        // one State to the next. The textures belong to the fixture and are reused.
        auto film = std::make_shared<Film>(test::chain_queue(), state, false);
        film->set_source(source);
        film->set_destination(destination);
        film->process();
    }

    Pixels pixels;
    Texture source;
    Texture destination;
};

TEST_F(FilmTest, ChainMakeUpFollowsAvailableAndEnabledFlags) {
    struct Case {
        const char* label;
        void (*prepare)(State&);
        std::vector<std::string> steps;
    };
    // Each case edits a fresh bloom_plugin_state() and lists the marker kernels expected from it.
    // A leading kTransform is the input conversion and a trailing one the output conversion, as
    // the two "switched off" cases show: each loses just one end.
    const std::vector<Case> cases = {
        {"nothing available",
         [](State& s) {
             s.input.available = false;
             s.bloom_options.available = false;
         },
         {}},
        {"input section alone",
         [](State& s) {
             s.input.ca_reduction.available = false;
             s.bloom_options.available = false;
         },
         {kTransform, kWhiteBalance, kTransform}},
        {"every effect of the plug-in on",
         [](State& s) {
             s.input.ca_reduction.enabled = true;
             s.bloom_options.enabled = true;
         },
         {kTransform, kDefringe, kWhiteBalance, kBloom, kTransform}},
        {"no film look and one colour space: no transforms",
         [](State& s) { without_film_look(s); },
         {kWhiteBalance}},
        {"no film look but another colour space: the transforms convert",
         [](State& s) {
             without_film_look(s);
             // The same flags as in the case before, so the changed input space alone brings both
             // transforms back around the white balance.
             s.input.space.id = "rec_2020_g22";
         },
         {kTransform, kWhiteBalance, kTransform}},
        {"input section switched off: no white balance",
         [](State& s) {
             s.input.enabled = false;
             s.bloom_options.enabled = true;
         },
         {kTransform, kBloom, kTransform}},
        {"input conversion switched off",
         [](State& s) {
             s.input.space_active = false;
             s.bloom_options.enabled = true;
         },
         {kWhiteBalance, kBloom, kTransform}},
        {"output conversion switched off",
         [](State& s) {
             s.output.space_active = false;
             s.input.ca_reduction.enabled = true;
         },
         {kTransform, kDefringe, kWhiteBalance}},
        {"master switch off",
         [](State& s) {
             // Bloom is turned on first, so the empty list can only come from the master switch.
             s.bloom_options.enabled = true;
             s.enabled = false;
         },
         {}},
    };
    for (const Case& c : cases) {
        State state = bloom_plugin_state();
        c.prepare(state);
        // Without this, steps() would also return the launches of the earlier cases, as SetUp
        // starts the log only once per test.
        cudacpu::testing::clear_launches();
        render(state);
        EXPECT_EQ(steps(), c.steps) << c.label;
    }
}

TEST_F(FilmTest, EmptyOrSwitchedOffChainsPassTheSourceThroughExactly) {
    struct Case {
        const char* label;
        void (*prepare)(State&);
    };
    const Case cases[] = {
        {"empty chain",
         [](State& s) {
             s.input.available = false;
             s.bloom_options.available = false;
         }},
        {"every step disabled",
         [](State& s) {
             without_film_look(s);
             // without_film_look() leaves the white balance running, so the input section has to
             // be switched off too before no step remains.
             s.input.enabled = false;
         }},
        {"master switch off",
         [](State& s) {
             s.bloom_options.enabled = true;
             s.enabled = false;
         }},
    };
    for (const Case& c : cases) {
        State state = bloom_plugin_state();
        c.prepare(state);
        render(state);
        // The comparison is exact, float by float. A trip through the colour transforms could
        // change the last bits, so the source must arrive by a plain copy, with its 4.0 highlights
        // intact.
        EXPECT_EQ(read(destination), pixels) << c.label;
    }
}

TEST_F(FilmTest, BloomSpreadsHighlightsIntoTheirSurroundings) {
    State state = bloom_plugin_state();
    state.bloom_options.enabled = true;
    render(state);
    const Pixels result = read(destination);
    // Stops the test at the first NaN or infinity anywhere in the frame, which the single pixel
    // examined below would not reveal.
    ASSERT_TRUE(
        std::all_of(result.begin(), result.end(), [](float v) { return std::isfinite(v); }));
    // Two pixels left of the bright square: dark in the source, lit by the glow.
    EXPECT_EQ(red_at(pixels, 26, 24), 0.05f);
    // The bound lies 0.01 above the source value, so slight rounding in the two transforms does
    // not count as glow.
    EXPECT_GT(red_at(result, 26, 24), 0.06f);
}

TEST_F(FilmTest, ThumbnailsRenderWithoutBloom) {
    State state = bloom_plugin_state();
    state.bloom_options.enabled = true;
    // Must come after bloom is enabled; otherwise the missing bloom launch would prove nothing
    // about this call.
    disable_for_thumbnail(state);
    render(state);
    const std::vector<std::string> names = launched();
    EXPECT_EQ(std::count(names.begin(), names.end(), kBloom), 0);
    // One white balance launch shows that the chain did run and lost only its bloom.
    EXPECT_EQ(std::count(names.begin(), names.end(), kWhiteBalance), 1);
}

TEST(DisableForThumbnail, SwitchesOffTheAnimatedAndGlowEffectsOnly) {
    State state;
    state.grain_options.enabled = true;
    state.halation_options.enabled = true;
    state.bloom_options.enabled = true;
    state.gate_weave.enabled = true;
    state.film_breath.enabled = true;
    state.vignette_options.enabled = true;
    state.input.ca_reduction.enabled = true;
    // Copied once the flags are on, so vignette and defringe stay enabled in the expected state.
    // Comparing whole states also catches a change to a field not named here, as far as State's
    // equality covers it.
    State expected = state;
    expected.grain_options.enabled = false;
    expected.halation_options.enabled = false;
    expected.bloom_options.enabled = false;
    expected.gate_weave.enabled = false;
    expected.film_breath.enabled = false;

    disable_for_thumbnail(state);
    EXPECT_EQ(state, expected);
}

TEST_F(FilmTest, NothingOutlivesTheRender) {
    State state = bloom_plugin_state();
    state.bloom_options.enabled = true;
    state.input.ca_reduction.enabled = true;
    render(state);  // fills the process-wide table cache of the stream transforms
    // The baseline is taken after the first render, since counting earlier would report the cached
    // tables as growth. The fixture's own textures are in both counts and cancel out.
    const cudacpu::testing::LiveObjects before = cudacpu::testing::live_objects();
    render(state);
    const cudacpu::testing::LiveObjects after = cudacpu::testing::live_objects();
    EXPECT_EQ(after.allocations, before.allocations);
    EXPECT_EQ(after.arrays, before.arrays);
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(after.surfaces, before.surfaces);
}

}  // namespace
}  // namespace talvoren::processor
