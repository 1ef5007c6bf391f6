#include "kernels/overscan/overscan_assemble_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// Straight-alpha "b over a", b's alpha scaled by opacity.
Rgba over(const Rgba& a, const Rgba& b, float opacity) {
    const float ab = std::clamp(b.a * opacity, 0.0f, 1.0f);
    const float aa = std::clamp(a.a, 0.0f, 1.0f);
    const float out = ab + aa * (1.0f - ab);
    if (out <= 0.0f) {
        return {};
    }
    const float wa = aa * (1.0f - ab) / out;
    const float wb = ab / out;
    return {a.r * wa + b.r * wb, a.g * wa + b.g * wb, a.b * wa + b.b * wb, out};
}

struct Pieces {
    Image left, right, top, bottom, first, second;
};

// The kernel run on the pieces into `layer`: the frame it leaves there and its mask (empty when
// it made none).
std::pair<Image, Image> assembled(const Texture& layer, const Pieces& p,
                                  const OverscanAssembleParams& params) {
    OverscanAssembleKernel kernel(test::stream(), layer, layer, test::upload(p.left),
                                  test::upload(p.right), test::upload(p.top),
                                  test::upload(p.bottom), test::upload(p.first),
                                  test::upload(p.second), params, false, "");
    kernel.process();
    const Texture mask = kernel.get_gate_mask();
    return {test::download(layer), mask ? test::download(mask) : Image()};
}

// The frame and mask as the model has them: the gate from its four pieces (clear centre), the
// strips at the left edge and from second_start, the colour scaled by 2^exposure.
std::pair<Image, Image> reference(int width, int height, const Pieces& p,
                                  const OverscanAssembleParams& params) {
    Image frame(width, height), mask(width, height);
    const int second_start = static_cast<int>(
        std::floor(params.floats[OverscanAssembleParams::second_strip_start] * width + 0.5f));
    const float gain = std::exp2(params.floats[OverscanAssembleParams::exposure]);
    auto inside = [](const Image& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width && y < image.height;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgba gate;
            const int right_start = width - p.right.width;
            if (x < p.left.width) {
                gate = p.left.at(x, y);
            } else if (x >= right_start) {
                gate = p.right.at(x - right_start, y);
            } else if (y < p.top.height) {
                gate = p.top.at(x - p.left.width, y);
            } else if (y >= height - p.bottom.height) {
                gate = p.bottom.at(x - p.left.width, y - (height - p.bottom.height));
            }
            gate.a *= params.floats[OverscanAssembleParams::gate_opacity];
            Rgba layer = over({}, gate, 1.0f);
            const float o1 = params.floats[OverscanAssembleParams::first_strip_opacity];
            const float o2 = params.floats[OverscanAssembleParams::second_strip_opacity];
            if (o1 > 0.0f && inside(p.first, x, y)) {
                layer = over(layer, p.first.at(x, y), o1);
            }
            if (o2 > 0.0f && inside(p.second, x - second_start, y)) {
                layer = over(layer, p.second.at(x - second_start, y), o2);
            }
            frame.at(x, y) = {layer.r * gain, layer.g * gain, layer.b * gain, layer.a};
            const float open = 1.0f - layer.a;
            mask.at(x, y) = {open, open, open, 1.0f};
        }
    }
    return {frame, mask};
}

class OverscanAssembleKernelTest : public test::PathTest<> {};

TEST_P(OverscanAssembleKernelTest, BuildsTheFrameAndMaskFromThePieces) {
    const int width = 37, height = 23;
    Pieces p{test::varied(9, height), test::varied(10, height), test::varied(18, 6),
             test::varied(18, 5),     test::varied(7, height),  test::varied(5, height)};
    // The pieces' own alpha: opaque gate at the far left, clear in the opening.
    p.left.at(0, 0).a = 1.0f;
    p.top.at(3, 2).a = 0.0f;
    OverscanAssembleParams params;
    params.floats[OverscanAssembleParams::second_strip_start] = 1.0f - 5.0f / width;
    params.floats[OverscanAssembleParams::first_strip_opacity] = 1.0f;
    params.floats[OverscanAssembleParams::second_strip_opacity] = 0.5f;
    params.floats[OverscanAssembleParams::exposure] = 1.0f;

    // The layer texture is never read: NaN there would show.
    const auto [frame, mask] =
        assembled(test::upload(Image(width, height, {NAN, NAN, NAN, NAN})), p, params);
    const auto [expected_frame, expected_mask] = reference(width, height, p, params);
    EXPECT_TRUE(test::images_match(expected_frame, frame, {.relative = 1e-5}));
    ASSERT_EQ(mask.width, width);
    EXPECT_TRUE(test::images_match(expected_mask, mask, {.absolute = 1e-6}));
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_talvoren_overscan 3x2"}));
}

TEST_P(OverscanAssembleKernelTest, MaskIsZeroUnderTheGateAndOneInTheOpening) {
    const int width = 20, height = 12;
    // An opaque gate with a clear opening: pieces 5 wide, bands 3 high.
    const Rgba opaque{0, 0, 0, 1}, clear{0, 0, 0, 0};
    Pieces p{Image(5, height, opaque), Image(5, height, opaque), Image(10, 3, opaque),
             Image(10, 3, opaque),     Image(2, height, clear),  Image(2, height, clear)};
    OverscanAssembleParams params;
    params.floats[OverscanAssembleParams::second_strip_start] = 0.9f;
    const Image mask = assembled(test::blank(width, height), p, params).second;
    ASSERT_EQ(mask.width, width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool opening = x >= 5 && x < 15 && y >= 3 && y < 9;
            EXPECT_EQ(mask.at(x, y).r, opening ? 1.0f : 0.0f) << x << ", " << y;
        }
    }
}

// Pieces and strips with NaN, infinite and -0 rows over a frame, the cpu's row runs against
// the per-pixel bits, frame and mask alike.
struct BothPathsCase {
    const char* name;
    int width, height;
    Pieces pieces;
    float second_width;  // the second strip's start: 1 - this / width
    float first_opacity, second_opacity, exposure, gate_opacity;
};

void PrintTo(const BothPathsCase& c, std::ostream* os) {
    *os << c.name;
}

class OverscanAssembleBothPathsTest : public test::KernelTest,
                                      public ::testing::WithParamInterface<BothPathsCase> {};

TEST_P(OverscanAssembleBothPathsTest, BlockRowsGiveThePerPixelBits) {
    const BothPathsCase& c = GetParam();
    Pieces p = c.pieces;
    test::put_non_finite_rows(p.left, 4);
    test::put_non_finite_rows(p.top, 2);
    test::put_non_finite_rows(p.bottom, 3, false);
    test::put_non_finite_rows(p.first, 10);
    test::put_non_finite_rows(p.second, 15);
    test::fill_row(p.top, 1, -0.0f, false);
    test::fill_row(p.first, 2, -0.0f, false);
    OverscanAssembleParams params;
    params.floats[OverscanAssembleParams::second_strip_start] = 1.0f - c.second_width / c.width;
    params.floats[OverscanAssembleParams::first_strip_opacity] = c.first_opacity;
    params.floats[OverscanAssembleParams::second_strip_opacity] = c.second_opacity;
    params.floats[OverscanAssembleParams::exposure] = c.exposure;
    params.floats[OverscanAssembleParams::gate_opacity] = c.gate_opacity;
    Image mask_block, mask_per_pixel;
    const test::PathImages frames = test::render_both_paths([&] {
        auto [frame, mask] = assembled(test::blank(c.width, c.height), p, params);
        (mask_block.pixels.empty() ? mask_block : mask_per_pixel) = std::move(mask);
        return frame;
    });
    EXPECT_TRUE(test::images_match(frames.per_pixel, frames.block, test::bit_exact));
    EXPECT_TRUE(test::images_match(mask_per_pixel, mask_block, test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverscanAssembleBothPathsTest,
    ::testing::Values(
        // Pieces that fill their places, a strip reaching into the opening, a gate at part
        // opacity.
        BothPathsCase{"filled",
                      70,
                      40,
                      {test::varied(17, 40), test::varied(18, 40), test::varied(35, 9),
                       test::varied(35, 8), test::varied(20, 30), test::varied(6, 40)},
                      6.0f,
                      0.8f,
                      1.0f,
                      1.5f,
                      0.7f},
        // Pieces short of their places (the left one of the frame's height, the top band of
        // the opening's width), the second strip starting inside a run of four and shorter
        // than the frame, the gate's alpha past 1.
        BothPathsCase{"short_pieces",
                      75,
                      37,
                      {test::varied(13, 30), test::varied(11, 37), test::varied(45, 7),
                       test::varied(51, 6), test::varied(15, 37), test::varied(9, 20)},
                      9.0f,
                      0.4f,
                      0.9f,
                      -0.5f,
                      1.3f}),
    [](const ::testing::TestParamInfo<BothPathsCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Paths, OverscanAssembleKernelTest, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
