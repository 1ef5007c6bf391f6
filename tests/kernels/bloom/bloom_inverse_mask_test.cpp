#include "kernels/bloom/bloom_inverse_mask.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/kernels/bloom/glow_reference.h"
#include "tests/kernels/bloom/single_launch.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;
using namespace test::glow_reference;

class GlowReversedEdgesTest : public test::KernelTest, public testing::WithParamInterface<bool> {};

TEST_P(GlowReversedEdgesTest, MatchesTheReferenceOnBothPaths) {
    const bool reversed = GetParam();
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent);
        const test::PathImages results = test::render_both_paths([&] {
            const Texture destination = test::blank(extent.width, extent.height);
            test::launch_alone("kernel_glowReveresedEdges", test::upload(source), destination,
                               [&](CommandEncoder& encoder) {
                                   encoder.set(reversed, FilmBloomInverseMask::Args::reversed);
                               });
            return test::download(destination);
        });
        // The presence p of the emitted light, or 1 - p, in every colour channel; alpha 1.
        const Image expected =
            test::reference_image(extent.width, extent.height, [&](int x, int y) {
                const double p = presence(colour(source.at(x, y)));
                const double mask = reversed ? 1.0 - p : p;
                return Colour{mask, mask, mask, 1.0};
            });
        // A luminance and a quotient, a few roundings; 1 - p loses a few ulps of 1 absolute.
        const test::Tolerance tolerance{.absolute = 4 * FLT_EPSILON, .relative = 8 * FLT_EPSILON};
        EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
        EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
        EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
    }
}

INSTANTIATE_TEST_SUITE_P(Flag, GlowReversedEdgesTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "reversed" : "plain");
                         });

class BloomInverseMaskTest : public test::KernelTest {};

TEST_F(BloomInverseMaskTest, AFlatGlowGivesItsReversedPresenceEverywhere) {
    // Emitted luminance 0.228571 (the default record's flat white): presence 0.820513, so the
    // reversed mask is 0.179487, which a blur of a flat field keeps.
    const float emitted = 0.228571f;
    const Texture mask = test::blank(48, 32);
    FilmBloomInverseMask(test::stream(), 268.8f, nullptr, nullptr, false, "")
        .process(test::upload(Image(48, 32, {emitted, emitted, emitted, 1.0f})), mask);
    // The blur's reduced images are half-stored: a couple of roundings of 2^-11 relative.
    constexpr float tolerance = 0.179487f * 0x1p-10f;
    for (const Rgba& p : test::download(mask).pixels) {
        ASSERT_NEAR(p.r, 0.179487f, tolerance);
        ASSERT_NEAR(p.g, 0.179487f, tolerance);
        ASSERT_NEAR(p.b, 0.179487f, tolerance);
    }
}

TEST_F(BloomInverseMaskTest, BindsReversedThenBlursTheDestinationOnTheDefaultModule) {
    // The last two constructor arguments are not used: a module that does not exist still runs
    // on the default one.
    FilmBloomInverseMask(test::stream(), 268.8f, nullptr, nullptr, true, "/no/such/module.fatbin")
        .process(test::upload(Image(64, 64)), test::blank(64, 64));
    // 268.8 blurs at a step of 16: a 4 x 4 working image.
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_glowReveresedEdges 4x4", "kernel_bilinear 1x1",
                                        "kernel_convolve2_line 1x1", "kernel_convolve2_line 1x1",
                                        "kernel_bilinear 4x4"}));
    const auto launches = test::launches_of("kernel_glowReveresedEdges");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_TRUE(launches[0].argument<bool>(FilmBloomInverseMask::Args::reversed));
}

TEST_F(BloomInverseMaskTest, NeedsBothTextures) {
    FilmBloomInverseMask mask(test::stream(), 8.0f, nullptr, nullptr, false, "");
    EXPECT_THROW(mask.process(test::upload(Image(8, 8)), nullptr), std::runtime_error);
    EXPECT_THROW(mask.process(nullptr, test::blank(8, 8)), std::runtime_error);
    EXPECT_TRUE(test::recorded_launches().empty());
}

}  // namespace
}  // namespace talvoren
