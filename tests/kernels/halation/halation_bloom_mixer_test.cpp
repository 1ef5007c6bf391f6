/*
 * Checks how the halation and bloom results are combined into one frame. The mixing kernel is
 * first run alone on made-up layers and compared with a plain reference for all sixteen flag
 * combinations. The whole mixer is then compared with the section kernels run by themselves on the
 * same state. Last, the recorded launches show which kernels ran and which flags they were given.
 * The sections are asked for different things: the bloom for its layer, the halation for its
 * finished frame, from which the mixer takes the source away when it needs the layer.
 */
#include "kernels/halation/halation_bloom_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "kernels/bloom/film_bloom_kernel.h"
#include "kernels/halation/halation_kernel.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;
using Args = HalationBloomMixer::Args;

// ---- the mixing kernel alone, against a plain reference ----

double light(double v) {
    // Clamps to 0 .. 65504, the largest finite half. The comparison is false for NaN, which
    // therefore gives 0; infinity gives 65504.
    return v > 0 ? std::min(v, 65504.0) : 0.0;  // NaN too
}

// Leaves the source bit for bit as it was where the added light is 0, negative or NaN. Adding
// unconditionally would darken the frame or spread the NaN.
float add_light(float source, float added) {
    return added > 0 ? source + added : source;
}

// The field order is the order in which the test below fills the flags from the bits of its case
// number.
struct Flags {
    bool bloom_enabled;
    bool halation_enabled;
    bool bloom_mask_view;
    bool halation_mask_view;
};

// The combined frame is the halated frame (else the source) plus the bloom layer where it is
// above 0; an enabled section's mask view shows its layer (the halation's: what it added, at
// least 0), both views their sum. Alpha is the source's.
Image mix_reference(const Image& source, const Image& bloom, const Image& halation, Flags f) {
    Image out(source.width, source.height);
    // A mask view counts only while its section is enabled, so a view left on in a disabled
    // section does not replace the frame.
    const bool show_bloom = f.bloom_enabled && f.bloom_mask_view;
    const bool show_halation = f.halation_enabled && f.halation_mask_view;
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        const Rgba& s = source.pixels[i];
        const Rgba& b = bloom.pixels[i];
        const Rgba& h = halation.pixels[i];
        Rgba& o = out.pixels[i];
        if (show_bloom || show_halation) {
            // The bloom layer is shown as it is, negative values included, while the halation's
            // share is clamped before it is added. With source 1, halated 1.5 and bloom -0.1, both
            // views on show 0.4.
            o = show_bloom ? Rgba{b.r, b.g, b.b, s.a} : Rgba{0.0f, 0.0f, 0.0f, s.a};
            if (show_halation) {
                for (int c = 0; c < 3; ++c) {
                    // The difference is NaN where source and halated frame are both infinite;
                    // light() turns that into 0.
                    o[c] += static_cast<float>(light(h[c] - s[c]));
                }
            }
            continue;
        }
        // The halated value replaces the source, as it already contains it. With the halation off,
        // h is not read, which matters because the test fills it with NaN.
        o = f.halation_enabled ? Rgba{h.r, h.g, h.b, s.a} : s;
        if (f.bloom_enabled) {
            for (int c = 0; c < 3; ++c) {
                o[c] = add_light(o[c], b[c]);
            }
        }
    }
    return out;
}

class MixingKernelTest : public test::PathTest<int> {};

// Every combination of the four flags; a disabled section's result is all NaN, so reading it
// would show.
TEST_P(MixingKernelTest, MatchesTheReferenceAndNeverReadsADisabledResult) {
    // One bit per flag. Case 13, binary 1101, has the bloom on, the halation off and both views
    // on: the output is the bloom layer alone, as the halation's view does not count.
    const int bits = test_case();
    const Flags flags{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    const int width = 37;
    const int height = 23;
    Image source = test::ramp(width, height);
    test::put_non_finite_rows(source, 3);
    // Both ranges reach below 0, so the kernel's handling of negative light is covered. The seeds
    // differ to keep the two layers unrelated.
    Image bloom = test::random_image(width, height, -0.2f, 2.0f, 1);
    Image halation = test::random_image(width, height, -1.0f, 3.0f, 2);
    const Image nan_image(width, height, {NAN, NAN, NAN, NAN});
    if (!flags.bloom_enabled) {
        bloom = nan_image;
    }
    if (!flags.halation_enabled) {
        halation = nan_image;
    }
    const Texture bloom_texture = test::upload(bloom);
    const Texture halation_texture = test::upload(halation);
    const Texture destination = test::blank(width, height);
    Kernel mixer(test::stream(), "kernel_halation_bloom_mixer", test::upload(source), destination,
                 false, "");
    // The callback captures the textures and flags by reference and is run by process(), so they
    // have to stay alive until then.
    mixer.setup_callback = [&](CommandEncoder& encoder) {
        encoder.set(bloom_texture, Args::bloom_result);
        encoder.set(halation_texture, Args::halation_result);
        encoder.set(flags.bloom_enabled, Args::bloom_enabled);
        encoder.set(flags.halation_enabled, Args::halation_enabled);
        encoder.set(flags.bloom_mask_view, Args::bloom_mask_view);
        encoder.set(flags.halation_mask_view, Args::halation_mask_view);
        return CommandEncoder::Size{};
    };
    mixer.process();
    // The kernel's few float operations, in the reference's order: bit for bit.
    EXPECT_TRUE(test::images_match(mix_reference(source, bloom, halation, flags),
                                   test::download(destination), test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(Flags, MixingKernelTest, test::on_both_paths(testing::Range(0, 16)),
                         test::path_test_name);

// ---- the mixer against the lone section kernels ----

class HalationBloomMixerTest : public test::PathTest<> {
  protected:
    // The base class sets up the path under test and has to run first.
    void SetUp() override {
        test::PathTest<>::SetUp();
        // Sizes refer to a frame basic_size high: these small frames are worked at full size
        // with the radii as they are.
        state.halation_options.basic_size = 72.0f;
        state.halation_options.enabled = true;
        state.bloom_options.enabled = true;
    }

    // The constructor gets no textures; process() is given the source and the destination instead.
    Image mixed(const Image& source) const {
        const Texture out = test::blank(source.width, source.height);
        HalationBloomMixer(test::stream(), state, nullptr, nullptr, false, "")
            .process(test::upload(source), out);
        return test::download(out);
    }

    // Runs one section's kernel directly with the state the mixer would get. Whether it returns
    // the finished frame or its layer follows the section's mask view in that state, so tests set
    // the view before the call.
    template <class SectionKernel>
    Image alone(const Image& source) const {
        const Texture out = test::blank(source.width, source.height);
        SectionKernel(test::stream(), state, nullptr, nullptr, false, "")
            .process(test::upload(source), out);
        return test::download(out);
    }

    State state = default_state();
};

// Highlights of several colours on a varied, dim frame.
Image lights() {
    Image image = test::varied(128, 72);
    for (Rgba& p : image.pixels) {
        p = {p.r * 0.3f, p.g * 0.3f, p.b * 0.3f, p.a};
    }
    // Two blocks of 6 x 6 pixels: a warm one from (40, 30), and a blue one from (90, 40) with
    // alpha 0.5, which would show if a section changed the alpha. Both lie inside the 128 x 72
    // frame.
    for (int y = 30; y < 36; ++y) {
        for (int x = 40; x < 46; ++x) {
            image.at(x, y) = {6.0f, 5.0f, 4.0f, 1.0f};
            image.at(x + 50, y + 10) = {3.0f, 3.0f, 8.0f, 0.5f};
        }
    }
    return image;
}

// A section's result is stored in halves: 2^-11 of the value, and a little absolute below the
// halves' normal range.
constexpr test::Tolerance half_storage{1e-6, 1.0 / 2048};

TEST_P(HalationBloomMixerTest, OneSectionOffGivesTheOtherAlone) {
    const Image source = lights();
    state.halation_options.enabled = false;
    EXPECT_TRUE(test::images_match(alone<FilmBloomKernel>(source), mixed(source), half_storage));

    state.halation_options.enabled = true;
    state.bloom_options.enabled = false;
    // The bloom's mask view counts only with the bloom on.
    state.bloom_options.mask_view.mode = true;
    EXPECT_TRUE(test::images_match(alone<HalationKernel>(source), mixed(source), half_storage));
}

TEST_P(HalationBloomMixerTest, BothOffGiveTheSourceExactly) {
    Image source = lights();
    test::put_non_finite_rows(source, 50);
    state.halation_options.enabled = false;
    state.bloom_options.enabled = false;
    // With no section on, the source does not pass through a texture of halves, so even the
    // non-finite rows must match exactly.
    EXPECT_TRUE(test::images_match(source, mixed(source), test::bit_exact));
}

TEST_P(HalationBloomMixerTest, EachMaskViewShowsItsSectionsLayer) {
    const Image source = lights();
    state.bloom_options.mask_view.mode = true;
    const Image bloom_layer = alone<FilmBloomKernel>(source);
    EXPECT_TRUE(test::images_match(bloom_layer, mixed(source), half_storage));

    // The bloom's view is switched off first; with both on the mixer would show the sum of the
    // layers.
    state.bloom_options.mask_view.mode = false;
    state.halation_options.mask_view.mode = true;
    const Image halation_layer = alone<HalationKernel>(source);
    // The layer is read back from the halated frame in halves: 2^-11 of the frame's values,
    // which reach 8 here.
    EXPECT_TRUE(test::images_match(halation_layer, mixed(source), {8.0 / 2048, 0.0}));
}

TEST_P(HalationBloomMixerTest, BothOnAddTheBloomLayerToTheHalatedFrame) {
    const Image source = lights();
    const Image halated = alone<HalationKernel>(source);
    state.bloom_options.mask_view.mode = true;
    const Image bloom_layer = alone<FilmBloomKernel>(source);
    // The view was needed just to get the lone bloom's layer. Left on, the mixer would show that
    // layer instead of the combined frame.
    state.bloom_options.mask_view.mode = false;
    Image expected = halated;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            expected.pixels[i][c] = add_light(halated.pixels[i][c], bloom_layer.pixels[i][c]);
        }
    }
    // Two results stored in halves go into the sum, so the relative tolerance is twice that of a
    // single one.
    EXPECT_TRUE(test::images_match(expected, mixed(source), {1e-5, 2.0 / 2048}));
}

INSTANTIATE_TEST_SUITE_P(Paths, HalationBloomMixerTest, test::both_paths, test::path_test_name);

// ---- what runs and what the mixing kernel is given ----

class MixerLaunchTest : public test::KernelTest {
  protected:
    // A 32 x 18 frame takes 2 x 2 blocks of 16 x 16, as 18 / 16 is rounded up; the launch strings
    // below rely on it.
    void process(const State& state) {
        HalationBloomMixer(test::stream(), state, nullptr, nullptr, false, "")
            .process(test::upload(test::varied(32, 18)), test::blank(32, 18));
    }
};

TEST_F(MixerLaunchTest, HalationOnBloomOffRunsOnlyTheHalation) {
    State state = default_state();
    state.halation_options.enabled = true;
    state.bloom_options.enabled = false;
    process(state);
    EXPECT_EQ(test::launches_of("kernel_halation_layer").size(), 1u);
    EXPECT_TRUE(test::launches_of("kernel_box_average").empty());
    EXPECT_TRUE(test::launches_of("kernel_glowBlender").empty());
    const auto mixes = test::launches_of("kernel_halation_bloom_mixer");
    // Asserted, not expected: the lines below index the first launch and must not run on an empty
    // list.
    ASSERT_EQ(mixes.size(), 1u);
    EXPECT_FALSE(mixes[0].argument<bool>(Args::bloom_enabled));
    EXPECT_TRUE(mixes[0].argument<bool>(Args::halation_enabled));
    EXPECT_EQ(test::recorded_launches().back(), "kernel_halation_bloom_mixer 2x2");
}

// The section kernel gets mask_view true although the user's is false, because the mixer adds the
// layer itself. The user's own choice goes to the mixing kernel.
TEST_F(MixerLaunchTest, TheBloomRendersItsLayerWhateverTheUserChose) {
    State state = default_state();
    state.halation_options.enabled = true;
    state.bloom_options.enabled = true;
    state.bloom_options.mask_view.mode = false;
    process(state);
    const auto blenders = test::launches_of("kernel_glowBlender");
    ASSERT_EQ(blenders.size(), 1u);
    EXPECT_TRUE(blenders[0].argument<bool>(FilmBloomKernel::BlenderArgs::mask_view));
    const auto mixes = test::launches_of("kernel_halation_bloom_mixer");
    ASSERT_EQ(mixes.size(), 1u);
    EXPECT_FALSE(mixes[0].argument<bool>(Args::bloom_mask_view));
    EXPECT_TRUE(mixes[0].argument<bool>(Args::bloom_enabled));
}

// The reverse of the bloom: the section kernel gets mask_view false although the user's is true,
// as the mixing kernel expects a finished frame and subtracts the source to show the layer.
TEST_F(MixerLaunchTest, TheHalationRendersItsFrameWhateverTheUserChose) {
    State state = default_state();
    state.halation_options.enabled = true;
    state.halation_options.mask_view.mode = true;
    state.bloom_options.enabled = false;
    process(state);
    const auto layers = test::launches_of("kernel_halation_layer");
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_FALSE(layers[0].argument<bool>(HalationKernel::LayerArgs::mask_view));
    const auto mixes = test::launches_of("kernel_halation_bloom_mixer");
    ASSERT_EQ(mixes.size(), 1u);
    EXPECT_TRUE(mixes[0].argument<bool>(Args::halation_mask_view));
    EXPECT_FALSE(mixes[0].argument<bool>(Args::bloom_mask_view));
}

// Relies on default_state() having both sections off. The mixing kernel still has to run, since it
// is what writes the source to the destination.
TEST_F(MixerLaunchTest, BothOffRunOnlyTheMixingKernel) {
    State state = default_state();
    process(state);
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_halation_bloom_mixer 2x2"}));
}

}  // namespace
}  // namespace talvoren
