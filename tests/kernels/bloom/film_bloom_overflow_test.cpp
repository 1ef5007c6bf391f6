// Lights brighter than the largest half in a half-stored frame: they are stored as that largest
// half, so they glow as brightly as the brightest light a half holds and never become infinite.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "kernels/bloom/film_bloom_kernel.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

constexpr float largest_half = 65504.0f;
constexpr float background = 0.05f;

// A 2 x 2 light of `brightness` at (128..129, 72..73) on a dark frame.
Image light_of(float brightness) {
    Image image(256, 144, {background, background, background, 1.0f});
    for (int y = 72; y < 74; ++y) {
        for (int x = 128; x < 130; ++x) {
            image.at(x, y) = {brightness, brightness, brightness, 1.0f};
        }
    }
    return image;
}

bool inside_light(int x, int y) {
    return x >= 128 && x < 130 && y >= 72 && y < 74;
}

// The light the glow adds around the light itself.
double glow_around(const Image& result) {
    double added = 0.0;
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            if (!inside_light(x, y)) {
                added += result.at(x, y).g - background;
            }
        }
    }
    return added;
}

// On both paths: the block paths store texels through their own direct access.
class FilmBloomOverflow : public test::PathTest<> {
  protected:
    // The frame and the result both half-stored, as the default precision renders.
    Image run(const Image& source) const {
        const Texture out = test::blank(source.width, source.height, TextureDesc::rgba16_float);
        FilmBloomKernel kernel(test::stream(), state, nullptr, nullptr, false, "");
        kernel.process(test::upload(source, TextureDesc::rgba16_float), out);
        return test::download(out);
    }

    State state = default_state();
};

void expect_all_finite(const Image& image, float brightness) {
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const Rgba& p = image.pixels[i];
        ASSERT_TRUE(std::isfinite(p.r) && std::isfinite(p.g) && std::isfinite(p.b) &&
                    std::isfinite(p.a))
            << "light " << brightness << ", pixel " << i;
    }
}

TEST_P(FilmBloomOverflow, ALightPastTheHalfRangeGlowsAtLeastAsMuchAsOneWithinIt) {
    const double within = glow_around(run(light_of(60000.0f)));
    ASSERT_GT(within, 1.0);
    for (const float brightness : {65520.0f, 70000.0f, 1e6f, FLT_MAX}) {
        const Image result = run(light_of(brightness));
        expect_all_finite(result, brightness);
        EXPECT_GE(glow_around(result), within) << brightness;
        EXPECT_EQ(result.at(128, 72).a, 1.0f);
    }
}

TEST_P(FilmBloomOverflow, ALightPastTheHalfRangeRendersAsTheLargestHalf) {
    const Image largest = run(light_of(largest_half));
    for (const float brightness : {70000.0f, FLT_MAX}) {
        EXPECT_TRUE(test::images_match(largest, run(light_of(brightness)), test::bit_exact))
            << brightness;
    }
}

TEST_P(FilmBloomOverflow, ADarkLightPastTheHalfRangeStaysFinite) {
    for (const float brightness : {-70000.0f, -FLT_MAX}) {
        expect_all_finite(run(light_of(brightness)), brightness);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FilmBloomOverflow, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
