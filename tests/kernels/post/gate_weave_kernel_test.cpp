/*
 * Runs GateWeaveKernel on small frames and compares what it writes with reference(), a plain
 * double-precision model of the same scale, shift and turn. The weave() helper carries a test
 * through one run: it fills a State, uploads the source, processes and downloads the destination,
 * with an option to use one texture as both source and destination. The parameterised tests repeat
 * this on both execution paths. Two further fixtures compare the paths bit for bit and read the
 * recorded launches to see when the source is copied first and which arguments are bound.
 */
#include "kernels/post/gate_weave_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cudacpu/testing.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// Reference, in double: destination pixel centre q reads the source bilinearly, edge texels
// repeated, at c + scale R(-angle) (q - c - shift), c the frame's centre, the shift in fractions
// of width and height.
test::Image reference(const test::Image& source, float scale, float tx, float ty, float angle) {
    const int w = source.width;
    const int h = source.height;
    test::Image out(w, h);
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    // Clamping here lets the loop below ask for columns i and i + 1 without checks, even where a
    // shift or turn puts them far outside the frame.
    const auto at = [&](int x, int y) {
        return source.at(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx - double{tx} * w;
            const double dy = y + 0.5 - cy - double{ty} * h;
            const double c = std::cos(angle);
            const double s = std::sin(angle);
            // The mapping works on pixel centres, hence + 0.5 on the way in and - 0.5 on the way
            // back to texel indices. With scale 1, angle 0 and tx = 3/40 on a width of 40, px
            // comes to x - 3, so content moves right by 3.
            const double px = cx + scale * (c * dx + s * dy) - 0.5;
            const double py = cy + scale * (c * dy - s * dx) - 0.5;
            // The floor must come before the cast: a bare cast truncates towards zero, so px =
            // -0.25 would give i = 0 and fx = -0.25, a weight outside 0 to 1. With floor it gives
            // i = -1 and fx = 0.75.
            const int i = static_cast<int>(std::floor(px));
            const int j = static_cast<int>(std::floor(py));
            const double fx = px - i;
            const double fy = py - j;
            for (int k = 0; k < 4; ++k) {
                const double top = at(i, j)[k] * (1 - fx) + at(i + 1, j)[k] * fx;
                const double bottom = at(i, j + 1)[k] * (1 - fx) + at(i + 1, j + 1)[k] * fx;
                out.at(x, y)[k] = static_cast<float>(top * (1 - fy) + bottom * fy);
            }
        }
    }
    return out;
}

test::Image weave(const test::Image& source, float scale, float tx, float ty, float angle,
                  bool in_place = false) {
    State state;
    state.gate_weave.scale = scale;
    state.gate_weave.translate_x = tx;
    state.gate_weave.translate_y = ty;
    state.gate_weave.angle = angle;
    const Texture input = test::upload(source);
    // In place, both handles name one texture, so the kernel would overwrite texels that other
    // pixels still have to read unless it works from a copy. The binding test below expects that
    // copy as a launch of its own.
    const Texture destination = in_place ? input : test::blank(source.width, source.height);
    GateWeaveKernel(test::stream(), state, input, destination, false, "").process();
    return test::download(destination);
}

// A frame of 0 with one square of 1 (alpha 1 everywhere).
test::Image square(int width, int height, int x0, int y0, int size) {
    test::Image image(width, height, {0.0f, 0.0f, 0.0f, 1.0f});
    for (int y = y0; y < y0 + size; ++y) {
        for (int x = x0; x < x0 + size; ++x) {
            image.at(x, y) = {1.0f, 1.0f, 1.0f, 1.0f};
        }
    }
    return image;
}

class GateWeaveKernelTest : public test::PathTest<> {};

TEST_P(GateWeaveKernelTest, NoWeaveCopiesInAndOutOfPlace) {
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const test::Image source = test::light_ramp(extent, 4);
        // The source itself is the expected image, not reference(): there a neighbour of weight 0
        // is still multiplied, and 0 times infinity is NaN. Bit-exact equality therefore asks for
        // a true copy when scale is 1 and the rest 0.
        EXPECT_TRUE(test::images_match(source, weave(source, 1.0f, 0, 0, 0), test::bit_exact));
        EXPECT_TRUE(
            test::images_match(source, weave(source, 1.0f, 0, 0, 0, true), test::bit_exact));
    }
}

TEST_P(GateWeaveKernelTest, MatchesTheReference) {
    // One block row and a frame of several blocks each way, a slight and a strong turn.
    for (const test::Extent extent : {test::Extent{37, 23}, test::Extent{150, 70}}) {
        const test::Image source = test::varied(extent.width, extent.height);
        // On these wide frames a turn of 2.5 radians, about 143 degrees, sends corner pixels above
        // and below the source, so the repeated edge texels are compared as well.
        for (const float angle : {0.0f, 0.3f, 2.5f}) {
            SCOPED_TRACE(::testing::Message() << test::extent_name(extent) << ", angle " << angle);
            const test::Image expected = reference(source, 0.9f, 0.05f, -0.03f, angle);
            EXPECT_TRUE(test::images_match(expected, weave(source, 0.9f, 0.05f, -0.03f, angle),
                                           {1e-5, 1e-5}));
            EXPECT_TRUE(test::images_match(
                expected, weave(source, 0.9f, 0.05f, -0.03f, angle, true), {1e-5, 1e-5}));
        }
    }
}

TEST_P(GateWeaveKernelTest, AShiftOfKOverWidthMovesAMarkerKPixelsRight) {
    const test::Image source = square(40, 20, 10, 6, 4);
    // 3/40 has no exact binary form, so the sampling position may miss the texel centre by a
    // rounding error, and the match below allows 1e-5 instead of asking for equal bits.
    const test::Image moved = weave(source, 1.0f, 3.0f / 40.0f, 0.0f, 0.0f);
    EXPECT_TRUE(test::images_match(square(40, 20, 13, 6, 4), moved, {1e-5, 0}));
}

TEST_P(GateWeaveKernelTest, AQuarterTurnTurnsAMarkerAboutTheCentre) {
    // On a 20 x 20 frame a square at columns 12..15, rows 4..7 turns to columns 12..15,
    // rows 12..15 (from +x towards +y).
    const test::Image source = square(20, 20, 12, 4, 4);
    // With cosine 0 and sine 1 the mapping becomes px = y and py = 19 - x. Destination (12, 12)
    // thus reads source (12, 7), the marker's lower left texel, which fixes the direction of the
    // turn as well as its size.
    const test::Image turned = weave(source, 1.0f, 0, 0, std::numbers::pi_v<float> / 2);
    EXPECT_TRUE(test::images_match(square(20, 20, 12, 12, 4), turned, {1e-5, 0}));
}

TEST_P(GateWeaveKernelTest, HalfScaleDoublesACentredSquare) {
    const test::Image source = square(32, 32, 14, 14, 4);
    const test::Image enlarged = weave(source, 0.5f, 0, 0, 0);
    // The doubled square's inside is fully lit, beyond its half-texel rim nothing is.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const float v = enlarged.at(x, y).r;
            // On this frame px = 16 + 0.5 (x + 0.5 - 16) - 0.5. Column 13 reads at 14.25, between
            // two lit texels, and column 18 at 16.75, also lit. Columns 11, 12, 19 and 20 mix lit
            // and dark, so only the reference below judges them, while column 10 reads at 12.75,
            // wholly dark.
            if (x >= 13 && x < 19 && y >= 13 && y < 19) {
                EXPECT_EQ(v, 1.0f) << x << ", " << y;
            } else if (x < 11 || x >= 21 || y < 11 || y >= 21) {
                EXPECT_EQ(v, 0.0f) << x << ", " << y;
            }
        }
    }
    EXPECT_TRUE(test::images_match(reference(source, 0.5f, 0, 0, 0), enlarged, {1e-6, 0}));
}

TEST_P(GateWeaveKernelTest, ZeroScaleSamplesTheCentreEverywhere) {
    const test::Image source = test::varied(20, 10);
    // Scale 0 collapses the mapping to the centre: on 20 x 10 every pixel reads at (9.5, 4.5), the
    // mean of columns 9 and 10 in rows 4 and 5. A kernel that divided by the scale would produce
    // NaN or infinity here.
    const test::Image flat = weave(source, 0.0f, 0, 0, 0);
    const test::Image expected = reference(source, 0.0f, 0, 0, 0);
    EXPECT_TRUE(test::images_match(expected, flat, {1e-6, 1e-6}));
    for (const test::Rgba& p : flat.pixels) {
        EXPECT_FALSE(std::isnan(p.r));
        EXPECT_EQ(p, flat.pixels.front());
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, GateWeaveKernelTest, test::both_paths, test::path_test_name);

class GateWeaveBothPathsTest : public test::KernelTest {};

TEST_F(GateWeaveBothPathsTest, ASlightWeaveGivesTheSameBitsOnBothPaths) {
    // A weave's usual frame: four neighbouring pixels mostly read four neighbouring columns of one
    // row pair, a column read twice now and then and the row pair changing along a row.
    const test::Image source = test::varied(150, 70);
    const test::PathImages out =
        test::render_both_paths([&] { return weave(source, 0.98f, 0.002f, -0.001f, 0.003f); });
    // Once the two results agree bit for bit, comparing just one of them with the reference covers
    // both.
    EXPECT_TRUE(test::images_match(out.per_pixel, out.block, test::bit_exact));
    EXPECT_TRUE(test::images_match(reference(source, 0.98f, 0.002f, -0.001f, 0.003f), out.block,
                                   {1e-5, 1e-5}));
}

class GateWeaveBindingTest : public test::KernelTest {};

struct CopyCase {
    const char* name;
    bool in_place;
    TextureDesc::PixelFormat format;
    std::vector<std::string> launches;
};

TEST_F(GateWeaveBindingTest, CopiesWhereTheSourceIsNotAFloatFrameOfItsOwnThenBindsTheCurveValues) {
    State state;
    state.gate_weave.scale = 0.0f;
    state.gate_weave.translate_x = 0.0f;
    state.gate_weave.translate_y = 0.0f;
    state.gate_weave.angle = 0.0f;
    // Launches are listed in order: the pass that copies the source has to run before the weave
    // that reads the copy.
    const std::vector<std::string> copied = {"kernel_talvoren_pass 2x2", "kernel_gate_weave 2x2"};
    for (const CopyCase& c :
         {CopyCase{"in place", true, TextureDesc::rgba32_float, copied},
          CopyCase{"float source", false, TextureDesc::rgba32_float, {"kernel_gate_weave 2x2"}},
          CopyCase{"half source", false, TextureDesc::rgba16_float, copied}}) {
        SCOPED_TRACE(c.name);
        cudacpu::testing::clear_launches();
        TextureDesc desc;
        desc.width = 20;
        desc.height = 20;
        desc.pixel_format = c.format;
        const Texture source = desc.make(test::stream());
        const Texture destination = c.in_place ? source : test::blank(20, 20);
        GateWeaveKernel(test::stream(), state, source, destination, false, "").process();
        // The whole list is compared, so an extra copy for a separate float source fails as surely
        // as a missing one in the other two cases.
        EXPECT_EQ(test::recorded_launches(), c.launches);
        const auto launch = test::launches_of("kernel_gate_weave").at(0);
        // A scale of 0 is a legal value and has to arrive as 0, not be taken for unset and
        // replaced by 1.
        EXPECT_EQ(launch.argument<float>(GateWeaveKernel::Args::scale), 0.0f);
        EXPECT_EQ(launch.argument<float>(GateWeaveKernel::Args::angle), 0.0f);
    }
}

}  // namespace
}  // namespace talvoren
