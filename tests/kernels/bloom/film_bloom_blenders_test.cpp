// The film bloom's two blend kernels, each launched alone against a plain reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "kernels/bloom/film_bloom_kernel.h"
#include "tests/kernels/bloom/glow_reference.h"
#include "tests/kernels/bloom/single_launch.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;
using namespace test::glow_reference;

// Smooth values from -0.5 to 1.5 in the colour channels: below 0, within 0..1 and above 1.
Image around_the_unit(int width, int height) {
    Image image = test::varied(width, height);
    for (Rgba& p : image.pixels) {
        p = {2.0f * p.r - 0.5f, 2.0f * p.g - 0.5f, 2.0f * p.b - 0.5f, p.a};
    }
    return image;
}

// The largest difference of luminance between neighbouring texels.
double largest_luminance_step(const Image& image) {
    double step = 0.0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const double here = luminance(colour(image.at(x, y)));
            if (x + 1 < image.width) {
                step = std::max(step, std::fabs(luminance(colour(image.at(x + 1, y))) - here));
            }
            if (y + 1 < image.height) {
                step = std::max(step, std::fabs(luminance(colour(image.at(x, y + 1))) - here));
            }
        }
    }
    return step;
}

// ---- kernel_glowMaskBlender ----

class GlowMaskBlenderTest : public test::KernelTest,
                            public testing::WithParamInterface<TextureDesc::PixelFormat> {};

TEST_P(GlowMaskBlenderTest, MatchesTheReferenceOnBothPaths) {
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image glow = test::light_ramp(extent);
        Image edges = around_the_unit(extent.width, extent.height);
        if (extent.height >= 12) {
            test::put_non_finite_rows(edges, 8);
        }
        Image stored_glow;
        const test::PathImages results = test::render_both_paths([&] {
            const Texture glow_texture = test::upload(glow, GetParam());
            stored_glow = test::download(glow_texture);
            const Texture edges_texture = test::upload(edges);
            const Texture destination = test::blank(extent.width, extent.height);
            test::launch_alone(
                "kernel_glowMaskBlender", glow_texture, destination, [&](CommandEncoder& encoder) {
                    encoder.set(edges_texture, FilmBloomKernel::MaskBlenderArgs::edges);
                });
            return test::download(destination);
        });
        // The glow times 1 + the edges' luminance (saturated), as light; alpha as light.
        const Image expected =
            test::reference_image(extent.width, extent.height, [&](int x, int y) {
                const Colour g = colour(stored_glow.at(x, y));
                const double emphasis = 1.0 + saturate(luminance(colour(edges.at(x, y))));
                return Colour{light(g[0] * emphasis), light(g[1] * emphasis),
                              light(g[2] * emphasis), light(g[3])};
            });
        // The luminance (a few roundings of terms up to 1.5) and one product.
        const test::Tolerance tolerance{.relative = 8 * FLT_EPSILON};
        EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
        EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
        EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
    }
}

INSTANTIATE_TEST_SUITE_P(Glow, GlowMaskBlenderTest,
                         testing::Values(TextureDesc::rgba32_float, TextureDesc::rgba16_float),
                         [](const testing::TestParamInfo<TextureDesc::PixelFormat>& info) {
                             return std::string(
                                 info.param == TextureDesc::rgba16_float ? "half_stored" : "float");
                         });

// ---- kernel_glowBlender ----

struct BlenderCase {
    const char* name;
    bool mask_view;
    float lights_mask_level;
    float impact;
    float saturation;
    // Working textures 13 x 9 and half-stored, as the bloom keeps them, under a 37 x 23 frame;
    // else every texture has the frame's extent and is float, on each of the odd extents.
    bool enlarged;
    // The gate mask's extent; 0 x 0 for the frame's.
    test::Extent gate;
};

// The frame plus its layer: the blurred glow's light with its saturation scaled about its
// luminance, weighed by 1 - level x min(Ys, 1) x presence of the glow, by impact and by the
// gate's luminance; the layer alone in the mask view.
Colour blended(const BlenderCase& c, const Colour& frame, const Colour& blurred, const Colour& glow,
               const Colour& gate) {
    const Colour b = light(blurred);
    const double y = luminance(b);
    const double held = saturate(c.lights_mask_level) * saturate(luminance(frame)) * presence(glow);
    const double weight = (1.0 - held) * light(c.impact) * saturate(luminance(gate));
    Colour out{};
    for (int i = 0; i < 3; ++i) {
        const double layer = std::max(y + light(c.saturation) * (b[i] - y), 0.0) * weight;
        out[i] = c.mask_view ? layer : (layer > 0.0 ? frame[i] + layer : frame[i]);
    }
    out[3] = frame[3];
    return out;
}

class GlowBlenderTest : public test::KernelTest, public testing::WithParamInterface<BlenderCase> {
  protected:
    // Renders on both paths and compares with the reference.
    void check(const test::Extent& extent) {
        const BlenderCase& c = GetParam();
        const test::Extent working = c.enlarged ? test::Extent{13, 9} : extent;
        const TextureDesc::PixelFormat working_format =
            c.enlarged ? TextureDesc::rgba16_float : TextureDesc::rgba32_float;
        const test::Extent gate_extent = c.gate.width == 0 ? extent : c.gate;
        // Filtered reads of textures with infinities mix them into NaN, which the reference
        // need not follow, and a filtered gate's error scales with the layer, which an infinite
        // glow makes the largest half: non-finite rows go only where every read is a texel.
        const Image frame = test::light_ramp(extent);
        Image blurred = test::ramp(working.width, working.height);
        for (Rgba& p : blurred.pixels) {
            p = {3.0f * p.r, 3.0f * p.g, 3.0f * p.b, p.a};
        }
        Image glow = test::varied(working.width, working.height);
        Image gate = gate_extent.width == 1 && gate_extent.height == 1
                         ? Image(1, 1, {0.7f, 0.7f, 0.7f, 1.0f})
                         : around_the_unit(gate_extent.width, gate_extent.height);
        if (!c.enlarged && c.gate.width == 0 && extent.height >= 20) {
            test::put_non_finite_rows(blurred, 8);
            test::put_non_finite_rows(glow, 12);
            test::put_non_finite_rows(gate, 16);
        }
        Image stored_blurred;
        Image stored_glow;
        const test::PathImages results = test::render_both_paths([&] {
            const Texture blurred_texture = test::upload(blurred, working_format);
            const Texture glow_texture = test::upload(glow, working_format);
            stored_blurred = test::download(blurred_texture);
            stored_glow = test::download(glow_texture);
            const Texture frame_texture = test::upload(frame);
            const Texture gate_texture = test::upload(gate);
            const Texture destination = test::blank(extent.width, extent.height);
            test::launch_alone("kernel_glowBlender", blurred_texture, destination,
                               [&](CommandEncoder& encoder) {
                                   using Args = FilmBloomKernel::BlenderArgs;
                                   encoder.set(frame_texture, Args::frame);
                                   encoder.set(glow_texture, Args::glow);
                                   encoder.set(c.mask_view, Args::mask_view);
                                   encoder.set(c.lights_mask_level, Args::lights_mask_level);
                                   encoder.set(c.impact, Args::impact);
                                   encoder.set(c.saturation, Args::saturation);
                                   encoder.set(gate_texture, Args::overscan_mask);
                               });
            return test::download(destination);
        });
        const Image expected =
            test::reference_image(extent.width, extent.height, [&](int x, int y) {
                const auto at = [&](const Image& texture) {
                    return read_at(texture, x, y, extent.width, extent.height);
                };
                return blended(c, colour(frame.at(x, y)), at(stored_blurred), at(stored_glow),
                               at(gate));
            });

        // Some twenty float roundings on values up to the frame's and the layer's scale; the
        // half-stored reads are mixed in float with exact weights. The gate's float texels are
        // filtered with weights in 1/256 steps: up to 1/256 of a step of its luminance.
        const double chroma = light(c.saturation);
        const double layer_scale =
            (1.0 + chroma) * largest_magnitude(stored_blurred) * light(c.impact);
        test::Tolerance tolerance{
            .absolute = 32 * FLT_EPSILON * (largest_magnitude(frame) + layer_scale),
            .relative = 32 * FLT_EPSILON};
        if (gate_extent.width != extent.width || gate_extent.height != extent.height) {
            tolerance.absolute += layer_scale * largest_luminance_step(gate) / 256;
        }
        EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
        EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
        EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
    }
};

TEST_P(GlowBlenderTest, MatchesTheReferenceOnBothPaths) {
    if (GetParam().enlarged) {
        check({37, 23});
        return;
    }
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        check(extent);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, GlowBlenderTest,
    testing::Values(
        // The default record's: level 1, impact 0.6, saturation 1.
        BlenderCase{"default_record", false, 1.0f, 0.6f, 1.0f, false, {0, 0}},
        BlenderCase{"mask_view", true, 1.0f, 0.6f, 1.0f, false, {0, 0}},
        BlenderCase{"grey_glow", false, 1.0f, 0.6f, 0.0f, false, {0, 0}},
        BlenderCase{"half_held_oversaturated", false, 0.5f, 1.5f, 2.5f, false, {0, 0}},
        BlenderCase{"settings_past_their_range", false, 2.0f, 1.0f, -1.0f, false, {0, 0}},
        BlenderCase{"nan_level_and_saturation", false, NAN, 0.6f, NAN, false, {0, 0}},
        BlenderCase{"nan_impact_leaves_the_frame", false, 1.0f, NAN, 1.0f, false, {0, 0}},
        BlenderCase{"gate_of_another_size", false, 1.0f, 0.6f, 1.0f, false, {7, 5}},
        BlenderCase{"enlarged_with_one_texel_gate", false, 1.0f, 0.6f, 1.0f, true, {1, 1}},
        BlenderCase{"enlarged_mask_view_with_gate", true, 1.0f, 0.6f, 1.0f, true, {7, 5}}),
    [](const testing::TestParamInfo<BlenderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvoren
