/*
 * Compares the overlay kernel with a per-pixel blend written out on the CPU. The tests upload a
 * source and an overlay, process into a destination and download it, covering overlays smaller and
 * larger than the frame, an instance reused for two launches, and a one-texel source. A separate
 * fixture renders the same scene by both paths and compares those results with one another, down
 * to the bits, on input full of NaN and infinities.
 */
#include "kernels/overscan/overscan_overlay_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// The overlay centred over the source at an opacity, straight alpha.
Image reference(const Image& source, const Image& overlay, float opacity) {
    // The centring offset may end in a half or be negative, and floor(offset + 0.5) sends halves
    // upwards. A 10 by 8 overlay on 37 by 23 gives 13.5 and 7.5, so it starts at (14, 8); a 41 by
    // 26 one gives -2 and -1.5, so it starts at (-2, -1).
    const float off_x = (static_cast<float>(source.width) - overlay.width) * 0.5f;
    const float off_y = (static_cast<float>(source.height) - overlay.height) * 0.5f;
    const int ox = static_cast<int>(std::floor(off_x + 0.5f));
    const int oy = static_cast<int>(std::floor(off_y + 0.5f));
    Image out = source;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const int u = x - ox, v = y - oy;
            // Frame pixels beside a small overlay keep the source, and the parts of a large
            // overlay that hang over the frame are never visited, because the loops run over the
            // source.
            if (u < 0 || v < 0 || u >= overlay.width || v >= overlay.height) {
                continue;
            }
            const Rgba top = overlay.at(u, v);
            const Rgba under = source.at(x, y);
            // The clamp comes after the multiplication, so an overlay alpha above 1 can still be
            // opaque at a reduced opacity: 1.6 at 0.7 gives 1.12, hence 1.
            const float a = std::clamp(top.a * opacity, 0.0f, 1.0f);
            const float keep = 1.0f - a;
            // Full cover takes the overlay's colour directly instead of blending with a weight of
            // 0, since 0 times an infinite or NaN source colour is NaN and would show through.
            // Below that, the result's alpha is a + under.a * (1 - a), so an opaque source stays
            // opaque.
            out.at(x, y) = a >= 1.0f ? Rgba{top.r, top.g, top.b, 1.0f}
                                     : Rgba{under.r * keep + top.r * a, under.g * keep + top.g * a,
                                            under.b * keep + top.b * a, a + under.a * keep};
        }
    }
    return out;
}

class OverscanOverlayKernelTest : public test::PathTest<> {};

TEST_P(OverscanOverlayKernelTest, LaysTheOverlayCentredAtItsOpacity) {
    const Image source = test::ramp(37, 23);
    struct Case {
        int width, height;
        float opacity;
    };
    // Smaller (odd margins), the same size, and larger than the destination.
    for (const Case c : {Case{10, 8, 0.5f}, Case{37, 23, 1.0f}, Case{41, 26, 0.75f}}) {
        const Image overlay = test::varied(c.width, c.height);
        const Texture destination = test::blank(37, 23);
        OverscanOverlayKernel kernel(test::stream(), test::upload(source), destination,
                                     test::upload(overlay), {c.opacity, false, false}, false, "");
        kernel.process();
        EXPECT_TRUE(test::images_match(reference(source, overlay, c.opacity),
                                       test::download(destination), {.relative = 1e-6}))
            << c.width << " x " << c.height;
        // The kernel reports the offset before rounding, 13.5 and 7.5 in the first case, although
        // the pixels land at 14 and 8. Halves are exact in float, so plain equality holds.
        EXPECT_EQ(kernel.get_offset()[0], (37.0f - c.width) * 0.5f);
        EXPECT_EQ(kernel.get_offset()[1], (23.0f - c.height) * 0.5f);
    }
}

TEST_P(OverscanOverlayKernelTest, OneInstanceServesTwoLaunchesInPlace) {
    // As the overscan pass uses it: the frame over the picture, then the mask into a texture
    // that is both source and destination.
    const Image picture = test::ramp(16, 12);
    const Image frame = test::varied(12, 10);
    const Image mask = test::varied(12, 10);
    // Built without textures, so the three setters must run before the first process call.
    OverscanOverlayKernel kernel(test::stream(), nullptr, nullptr, nullptr, {}, false, "");
    const Texture out = test::blank(16, 12);
    kernel.set_source(test::upload(picture));
    kernel.set_destination(out);
    kernel.set_overlay(test::upload(frame));
    kernel.process();
    const Texture k = test::upload(Image(16, 12, {1, 1, 1, 1}));
    // Source, destination and overlay are replaced together. A destination left over from the
    // first launch would draw the mask into the finished picture.
    kernel.set_source(k);
    kernel.set_destination(k);
    kernel.set_overlay(test::upload(mask));
    kernel.process();
    // Both results are read only after the second launch, so this also shows that the second
    // launch left the first destination alone.
    EXPECT_TRUE(test::images_match(reference(picture, frame, 1.0f), test::download(out),
                                   {.relative = 1e-6}));
    EXPECT_TRUE(test::images_match(reference(Image(16, 12, {1, 1, 1, 1}), mask, 1.0f),
                                   test::download(k), {.relative = 1e-6}));
    const auto launches = test::launches_of("kernel_talvoren_overscan_overlay");
    ASSERT_EQ(launches.size(), 2u);
    for (const auto& launch : launches) {
        // The empty options given to the constructor must mean full opacity, in both launches.
        EXPECT_EQ(launch.argument<float>(3), 1.0f);
    }
    EXPECT_EQ(kernel.get_offset()[0], 2.0f);
    EXPECT_EQ(kernel.get_offset()[1], 1.0f);
}

TEST_P(OverscanOverlayKernelTest, ReadsAOneTexelSourceAsThatTexelEverywhere) {
    // As the overscan draws its mask over white.
    const Rgba under{0.25f, 0.5f, 0.75f, 1.0f};
    const Image overlay = test::varied(10, 8);
    const Texture destination = test::blank(37, 23);
    // The expected image is a full 37 by 23 of the one colour, so centring must go by the
    // destination. Going by the 1 by 1 source would put the overlay at (1 - 10) / 2 = -4.5 instead
    // of 13.5.
    OverscanOverlayKernel(test::stream(), test::upload(Image(1, 1, under)), destination,
                          test::upload(overlay), {0.5f, false, false}, false, "")
        .process();
    EXPECT_TRUE(test::images_match(reference(Image(37, 23, under), overlay, 0.5f),
                                   test::download(destination), {.relative = 1e-6}));
}

INSTANTIATE_TEST_SUITE_P(Paths, OverscanOverlayKernelTest, test::both_paths, test::path_test_name);

// NaN, infinite and -0 rows under and in the overlay, its alpha saturating, partial and clear:
// the cpu's block gives the per-pixel bits, out of place and in place.
class OverscanOverlayBothPathsTest : public test::KernelTest {};

TEST_F(OverscanOverlayBothPathsTest, BlockRowsGiveThePerPixelBits) {
    // The offsets here are 4.5 and 3.5, rounded to 5 and 4, so overlay row y lies over picture row
    // y + 4. The special rows put in at picture row 20 therefore meet overlay row 16, where the
    // mixed alphas begin.
    Image picture = test::random_image(70, 37, -2.0f, 3.0f, 9);
    test::put_non_finite_rows(picture, 6);
    test::put_non_finite_rows(picture, 20, false);
    test::fill_row(picture, 12, -0.0f);
    Image overlay = test::varied(61, 30);
    test::put_non_finite_rows(overlay, 3, false);
    test::put_non_finite_rows(overlay, 9);
    test::fill_row(overlay, 14, -0.0f, false);
    const float alphas[] = {0.0f, 0.5f, 1.0f, 1.6f, -0.3f, NAN};
    for (int y = 16; y < overlay.height; ++y) {
        for (int x = 0; x < overlay.width; ++x) {
            // The alpha changes from pixel to pixel and shifts by one on the next row, so
            // neighbouring pixels in a block need different cases: clear, partial, saturated,
            // negative and NaN.
            overlay.at(x, y).a = alphas[(x + y) % 6];
        }
    }
    for (const float opacity : {1.0f, 0.7f}) {
        for (const bool in_place : {false, true}) {
            const test::PathImages out = test::render_both_paths([&] {
                // Uploaded inside the lambda so that a render starts from the untouched picture;
                // in place, the previous render would have overwritten a shared texture.
                const Texture source = test::upload(picture);
                const Texture destination = in_place ? source : test::blank(70, 37);
                OverscanOverlayKernel(test::stream(), source, destination, test::upload(overlay),
                                      {opacity, false, false}, false, "")
                    .process();
                return test::download(destination);
            });
            EXPECT_TRUE(test::images_match(out.per_pixel, out.block, test::bit_exact))
                << "opacity " << opacity << (in_place ? ", in place" : "");
        }
    }
}

}  // namespace
}  // namespace talvoren
