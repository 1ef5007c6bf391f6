/*
 * Checks the halation kernel from its parts up to the whole. Plain references in double repeat the
 * maths of the mask, contrast, eroded mix and layer kernels, and each device kernel is run alone
 * against them with chosen arguments. The whole kernel is then judged by what it does to small
 * frames: symmetry, energy, spread, and the cases where the source must come back unchanged.
 * Recorded launches finally fix the order of the steps, their working size and the default
 * arguments. The references share the clamping helpers, so non-finite pixels are treated alike
 * throughout.
 */
#include "kernels/halation/halation_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "kernels/halation/halation_settings.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;
using LayerArgs = HalationKernel::LayerArgs;
using MaskArgs = HalationKernel::MaskArgs;

// ---- plain C++ reference of the three kernels' maths, in double ----

double light(double v) {
    // Clamps to 0 .. 65504, the largest finite half. Minus infinity and NaN give 0, plus infinity
    // 65504, so later products stay free of NaN.
    return v > 0 ? std::min(v, 65504.0) : 0.0;  // NaN too
}

double saturate(double v) {
    // The test is written so that NaN falls to the 0 branch; std::clamp would hand the NaN on.
    return v > 0 ? std::min(v, 1.0) : 0.0;  // NaN too
}

// Each channel is clamped before it is weighted, so one negative or NaN channel cannot spoil the
// sum. The weights add up to 1: a grey pixel's luminance is its value, and {2, -1, 0} gives
// 0.4252.
double luminance_of_light(const Rgba& c) {
    return 0.2126 * light(c.r) + 0.7152 * light(c.g) + 0.0722 * light(c.b);
}

// A smoothstep from 0 at low to 1 at high: with 0 and 0.81, a luminance of 0.405 gives t = 0.5 and
// a weight of 0.5.
double weight(double y, double low, double high) {
    // Equal, reversed or NaN levels come here and make a hard step at low, which also avoids
    // dividing by 0. Levels 0.9 and 0.2 give 1 from 0.9 upwards and 0 below.
    if (!(high > low)) {
        return y >= low ? 1.0 : 0.0;
    }
    const double t = saturate((y - low) / (high - low));
    return t * t * (3 - 2 * t);
}

// The defaults are the values the whole kernel binds for default options, as the launch test
// further down checks. The cases use positional and designated initialisers, so the order of the
// fields matters.
struct LayerValues {
    const char* name;
    bool mask_view = false;
    float opacity = 0.8f;
    float threshold = 0.8f;
    float low = 0.0f;
    float high = 0.81f;
    float global_diffusion = 0.225f;
    float inverse_power = 0.5f;
    float blue_compensation = 0.0f;
    float power = 0.5f;
};

// All textures of one extent, so no filtered read is involved.
Image layer_reference(const Image& source, const Image& smoothed, const Image& glow,
                      const Image& mask, const Image& gate, const LayerValues& v) {
    Image out(source.width, source.height);
    // The gain of the layer: 1.5 x 2 = 3 with the defaults. An infinite inverse_power makes the
    // second factor 0 and so removes the layer; an inverse_power of 0 is held at 65504.
    const double amplify = light(v.power + 1.0) * light(1.0 / v.inverse_power);
    // Green's share of the layer grows with power and stops at one half: 0.5 x 1.5 / 3 = 0.25 with
    // the defaults, 0.5 from a power of 2 upwards.
    const double green_share = 0.5 * saturate((v.power + 1.0) / 3.0);
    // How strongly bright areas hold the layer back. More global diffusion lowers it: 0.225 gives
    // 1 / 1.225 = 0.816, and 1.5 gives 0.4.
    const double through = 1.0 / (1.0 + light(v.global_diffusion));
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const Rgba& s = source.at(x, y);
            const Rgba& g = glow.at(x, y);
            const Rgba& m = mask.at(x, y);
            const Rgba& gm = gate.at(x, y);
            const double red = light(g.r) * saturate(m.r);
            // Green is limited to red before its share is taken, so the layer cannot turn greener
            // than red whatever the glow texture holds.
            const double green = std::min(light(g.g) * saturate(m.g), red);
            // The core is found in the smoothed working image, while the next line uses the
            // luminance of the source pixel itself. The layer is held back where both are bright.
            const double core = weight(luminance_of_light(smoothed.at(x, y)), v.low, v.high);
            // A threshold of 0 is allowed: any light divided by it is infinite and saturates to 1,
            // while 0 / 0 is NaN and saturates to 0.
            const double hold = core * saturate(luminance_of_light(s) / v.threshold);
            const double gate_weight = saturate(0.2126 * gm.r + 0.7152 * gm.g + 0.0722 * gm.b);
            // With default values and an open gate, a dark pixel gets 0.8 x 1 x 3 = 2.4. A pixel
            // fully held gets 0.8 x (1 - 0.816) x 3, about 0.44. A NaN opacity counts as 0.
            const double w = light(v.opacity) * (1 - hold * through) * gate_weight * amplify;
            // Clamped again after the product, as glow times weight can exceed the range of a
            // half.
            const double lr = light(red * w);
            const double lg = light(green * green_share * w);
            Rgba& o = out.at(x, y);
            // The layer has no blue, and the source's alpha is kept in this view as well.
            if (v.mask_view) {
                o = {static_cast<float>(lr), static_cast<float>(lg), 0.0f, s.a};
                continue;
            }
            // Starts from an exact copy and touches a channel only where light is added. Pixels
            // without a layer, non-finite ones included, therefore come out bit for bit as they
            // went in.
            o = s;
            if (lr > 0) {
                o.r = static_cast<float>(s.r + lr);
                if (v.blue_compensation > 0) {
                    // Blue falls as the added red rises: compensation 0.7 with 0.5 of red leaves 1
                    // - 0.35 = 0.65 of it. Added red above 1 takes no more away.
                    o.b = static_cast<float>(s.b *
                                             (1 - saturate(v.blue_compensation) * saturate(lr)));
                }
            }
            if (lg > 0) {
                o.g = static_cast<float>(s.g + lg);
            }
        }
    }
    return out;
}

// The weight is written to all three colour channels because the layer kernel reads red and green
// separately.
Image mask_reference(const Image& source, float low, float high) {
    Image out(source.width, source.height);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        const auto w = static_cast<float>(weight(luminance_of_light(source.pixels[i]), low, high));
        out.pixels[i] = {w, w, w, 1.0f};
    }
    return out;
}

// Scales the clamped colour by its own weight, so the hue is kept and light below the lower level
// disappears. Alpha is 1, not the source's.
Image contrast_reference(const Image& source, float low, float high) {
    Image out(source.width, source.height);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        const Rgba& s = source.pixels[i];
        const double w = weight(luminance_of_light(s), low, high);
        out.pixels[i] = {static_cast<float>(light(s.r) * w), static_cast<float>(light(s.g) * w),
                         static_cast<float>(light(s.b) * w), 1.0f};
    }
    return out;
}

// A ramp over -1..2 scaled into the highlights, with rows of NaN and infinities.
Image hdr_ramp(int width, int height) {
    Image image = test::ramp(width, height);
    for (Rgba& p : image.pixels) {
        // Different factors keep the channels apart, so a mix-up of channels shows in the
        // comparison.
        p = {p.r * 3.0f, p.g * 2.0f, p.b * 1.5f, p.a};
    }
    // Shorter frames have no room for the non-finite rows.
    if (height >= 8) {
        test::put_non_finite_rows(image, 4);
    }
    return image;
}

// Float arithmetic against double: a few float roundings of values up to the scaled ramp's.
constexpr test::Tolerance float_maths{1e-5, 1e-5};

// ---- the three device kernels against the reference, on both paths ----

struct LevelCase {
    const char* name;
    float low;
    float high;
};

class HalationLevelsTest : public test::PathTest<LevelCase> {
  protected:
    // Runs either kernel by its name, as both take their levels through MaskArgs. The destination
    // has the given size, which may be smaller than the source; the kernel then reads through the
    // filter.
    Image run(const char* kernel, const Image& source, int width, int height) {
        const Texture destination = test::blank(width, height);
        Kernel launch(test::stream(), kernel, test::upload(source), destination, false, "");
        launch.setup_callback = [&](CommandEncoder& encoder) {
            encoder.set(test_case().low, MaskArgs::low);
            encoder.set(test_case().high, MaskArgs::high);
            return CommandEncoder::Size{};
        };
        launch.process();
        return test::download(destination);
    }
};

// The odd extents include sizes that do not fill whole blocks, so partial blocks at the edges are
// covered.
TEST_P(HalationLevelsTest, MaskIsTheSmoothstepOfTheLuminance) {
    for (const test::Extent e : test::odd_extents) {
        const Image source = hdr_ramp(e.width, e.height);
        EXPECT_TRUE(test::images_match(mask_reference(source, test_case().low, test_case().high),
                                       run("kernel_halation_mask", source, e.width, e.height),
                                       float_maths));
    }
}

// Halving the extent reads each working pixel at the corner of four source texels: their mean.
TEST_P(HalationLevelsTest, MaskReadsAReducedSourceThroughTheFilter) {
    const Image source = test::varied(32, 18);
    Image mean(16, 9);
    // Output pixel 3 has its centre at 3.5 x 2 = 7 in source texels, the border between texels 6
    // and 7, so linear filtering weights both equally. The same holds for the rows.
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 16; ++x) {
            Rgba sum;
            for (int c = 0; c < 4; ++c) {
                sum[c] =
                    0.25f * (source.at(2 * x, 2 * y)[c] + source.at(2 * x + 1, 2 * y)[c] +
                             source.at(2 * x, 2 * y + 1)[c] + source.at(2 * x + 1, 2 * y + 1)[c]);
            }
            mean.at(x, y) = sum;
        }
    }
    // The weight is taken of the mean, not the mean of the weights; the smoothstep is not linear,
    // so the two differ.
    EXPECT_TRUE(test::images_match(mask_reference(mean, test_case().low, test_case().high),
                                   run("kernel_halation_mask", source, 16, 9), float_maths));
}

TEST_P(HalationLevelsTest, ContrastKeepsTheLightAboveTheLimiter) {
    for (const test::Extent e : test::odd_extents) {
        const Image source = hdr_ramp(e.width, e.height);
        EXPECT_TRUE(test::images_match(
            contrast_reference(source, test_case().low, test_case().high),
            run("kernel_halation_contrast", source, e.width, e.height), float_maths));
    }
}

// The last two cases have high not above low and test the hard step, at 0.5 and at 0.9.
INSTANTIATE_TEST_SUITE_P(Levels, HalationLevelsTest,
                         test::on_both_paths(testing::Values(LevelCase{"defaults", 0.0f, 0.81f},
                                                             LevelCase{"narrow", 0.6f, 0.7f},
                                                             LevelCase{"step", 0.5f, 0.5f},
                                                             LevelCase{"reversed", 0.9f, 0.2f})),
                         test::path_test_name);

// ---- the mix towards the working image's erosion ----

using ErodedMixArgs = HalationKernel::ErodedMixArgs;

// Mirrors with the edge texel repeated: for n = 5, index -1 gives 0 and index 5 gives 4. The
// period is added before the second remainder because C++ gives a negative remainder for a
// negative i.
int mirrored(int i, int n) {
    const int period = 2 * n;
    const int m = ((i % period) + period) % period;
    return m < n ? m : period - 1 - m;
}

// The least of each channel over the 3 x 3 texels about each pixel, mirrored at the edges; a NaN
// loses to any number.
Image eroded(const Image& image) {
    Image out(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                // fmin returns the number when one argument is NaN, so the first number found
                // replaces the start value. The result is NaN only if all nine texels are.
                float least = NAN;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        least = std::fmin(least, image.at(mirrored(x + dx, image.width),
                                                          mirrored(y + dy, image.height))[c]);
                    }
                }
                out.at(x, y)[c] = least;
            }
        }
    }
    return out;
}

// base + (eroded - base) x amount (0..1) in colour, the base's alpha.
Image eroded_mix_reference(const Image& base, const Image& image, float amount) {
    const Image e = eroded(image);
    // Amounts outside 0 .. 1 are clamped, so 3.0 gives the full erosion just as 1.0 does.
    const double t = saturate(amount);
    Image out(base.width, base.height);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const Rgba& b = base.pixels[i];
        Rgba& o = out.pixels[i];
        for (int c = 0; c < 3; ++c) {
            // With base 1, erosion 0.5 and amount 0.4 the result is 0.8. An infinite base over a
            // finite erosion gives NaN even at amount 0, as infinity times 0 is NaN; a shortcut
            // that copies the base would differ there.
            o[c] = static_cast<float>(b[c] + (static_cast<double>(e.pixels[i][c]) - b[c]) * t);
        }
        o.a = b.a;
    }
    return out;
}

// Values halves hold exactly, with rows of NaN and infinities where there is room.
Image half_valued(const test::Extent& e, unsigned seed) {
    // The range of at most 3 in steps of 1/64 needs no more than 192 steps, well within the 11
    // significant bits of a half. Uploading to a texture of halves thus loses nothing, and the
    // reference may work on the float image.
    Image image = test::random_image(e.width, e.height, -2.0f, 3.0f, seed);
    for (Rgba& p : image.pixels) {
        for (int c = 0; c < 4; ++c) {
            p[c] = std::round(p[c] * 64.0f) / 64.0f;
        }
    }
    if (e.height >= 8) {
        test::put_non_finite_rows(image, 3);
    }
    return image;
}

struct MixCase {
    const char* name;
    float amount;
};

class HalationErodedMixTest : public test::PathTest<MixCase> {
  protected:
    // The base is the kernel's source, and the image to erode is bound as an argument in halves.
    // The destination takes the image's extent, so a larger base is read through the filter.
    Image run(const Image& base, const Image& image) {
        const Texture image_texture = test::upload(image, TextureDesc::rgba16_float);
        const Texture destination = test::blank(image.width, image.height);
        Kernel mix(test::stream(), "kernel_halation_eroded_mix", test::upload(base), destination,
                   false, "");
        mix.setup_callback = [&](CommandEncoder& encoder) {
            encoder.set(image_texture, ErodedMixArgs::image);
            encoder.set(test_case().amount, ErodedMixArgs::amount);
            return CommandEncoder::Size{};
        };
        mix.process();
        return test::download(destination);
    }
};

TEST_P(HalationErodedMixTest, MixesTheBaseTowardsTheErosion) {
    for (const test::Extent e : test::odd_extents) {
        Image base = test::random_image(e.width, e.height, -1.0f, 4.0f, 11);
        // Another starting row than the one half_valued() uses, so a non-finite base and a
        // non-finite image are not tested just on top of each other.
        if (e.height >= 12) {
            test::put_non_finite_rows(base, 9);
        }
        const Image image = half_valued(e, 12);
        EXPECT_TRUE(test::images_match(eroded_mix_reference(base, image, test_case().amount),
                                       run(base, image), float_maths))
            << test::extent_name(e);
    }
}

// A base of twice the extent is read between its texels: the mean of four.
TEST_P(HalationErodedMixTest, ReadsALargerBaseThroughTheFilter) {
    // Twice 19 x 12, so each output pixel again falls on a corner of four base texels. The image
    // to erode already has the output's size and is read texel by texel.
    const Image base = test::varied(38, 24);
    Image mean(19, 12);
    for (int y = 0; y < mean.height; ++y) {
        for (int x = 0; x < mean.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                mean.at(x, y)[c] =
                    0.25f * (base.at(2 * x, 2 * y)[c] + base.at(2 * x + 1, 2 * y)[c] +
                             base.at(2 * x, 2 * y + 1)[c] + base.at(2 * x + 1, 2 * y + 1)[c]);
            }
        }
    }
    const Image image = half_valued({19, 12}, 13);
    EXPECT_TRUE(test::images_match(eroded_mix_reference(mean, image, test_case().amount),
                                   run(base, image), float_maths));
}

// The "saturated" case has to give the same picture as "whole".
INSTANTIATE_TEST_SUITE_P(
    Amounts, HalationErodedMixTest,
    test::on_both_paths(testing::Values(MixCase{"none", 0.0f}, MixCase{"part", 0.4f},
                                        MixCase{"whole", 1.0f}, MixCase{"saturated", 3.0f})),
    test::path_test_name);

// For tests that are not repeated for each path: they compare the two paths themselves or look at
// launches and sizes.
class HalationLaunchTest : public test::KernelTest {};

// Reduced by odd ratios, NaN and infinite texels included: the block paths read the source's
// filtered texels as the per-pixel path's sampler does, bit for bit.
TEST_F(HalationLaunchTest, TheMaskOfAReducedSourceIsTheSameOnBothPaths) {
    const Image source = test::light_ramp({37, 23});
    for (const test::Extent e : {test::Extent{23, 13}, test::Extent{36, 22}, test::Extent{5, 3}}) {
        // No reference is needed here, as the two renders are compared with each other. The ratios
        // are uneven, so the filter weights differ from pixel to pixel, unlike in the halving
        // tests.
        const test::PathImages images = test::render_both_paths([&] {
            const Texture destination = test::blank(e.width, e.height);
            Kernel launch(test::stream(), "kernel_halation_mask", test::upload(source), destination,
                          false, "");
            launch.setup_callback = [](CommandEncoder& encoder) {
                encoder.set(0.1f, MaskArgs::low);
                encoder.set(0.8f, MaskArgs::high);
                return CommandEncoder::Size{};
            };
            launch.process();
            return test::download(destination);
        });
        EXPECT_TRUE(test::images_match(images.per_pixel, images.block, test::bit_exact))
            << test::extent_name(e);
    }
}

class HalationLayerTest : public test::PathTest<LayerValues> {};

TEST_P(HalationLayerTest, MatchesTheReference) {
    const LayerValues& v = test_case();
    const int width = 37;
    const int height = 23;
    const Image source = hdr_ramp(width, height);
    const Image smoothed = test::varied(width, height);
    // Glow below 0 and non-finite glow must count as 0 or be held at the limit, not reach the
    // output as they are.
    Image glow = test::random_image(width, height, -0.5f, 3.0f, 5);
    test::put_non_finite_rows(glow, 10);
    // Reaches beyond 0 .. 1 on both sides, so the kernel has to saturate the mask.
    const Image mask = test::random_image(width, height, -0.2f, 1.2f, 6);
    const Image gate = test::random_image(width, height, 0.0f, 1.0f, 7);
    const Texture smoothed_texture = test::upload(smoothed);
    // The textures are named locals because the callback refers to them when process() runs it.
    const Texture glow_texture = test::upload(glow);
    const Texture mask_texture = test::upload(mask);
    const Texture gate_texture = test::upload(gate);
    const Texture destination = test::blank(width, height);
    Kernel layer(test::stream(), "kernel_halation_layer", test::upload(source), destination, false,
                 "");
    layer.setup_callback = [&](CommandEncoder& encoder) {
        encoder.set(smoothed_texture, LayerArgs::halation_source);
        encoder.set(glow_texture, LayerArgs::halation_glow);
        encoder.set(mask_texture, LayerArgs::halation_mask);
        encoder.set(v.mask_view, LayerArgs::mask_view);
        encoder.set(v.opacity, LayerArgs::opacity);
        encoder.set(v.threshold, LayerArgs::threshold);
        encoder.set(v.low, LayerArgs::low);
        encoder.set(v.high, LayerArgs::high);
        encoder.set(v.global_diffusion, LayerArgs::global_diffusion);
        encoder.set(v.inverse_power, LayerArgs::inverse_power);
        encoder.set(v.blue_compensation, LayerArgs::blue_compensation);
        encoder.set(v.power, LayerArgs::power);
        encoder.set(gate_texture, LayerArgs::overscan_mask);
        return CommandEncoder::Size{};
    };
    layer.process();
    EXPECT_TRUE(test::images_match(layer_reference(source, smoothed, glow, mask, gate, v),
                                   test::download(destination), float_maths));
}

// The cases with no opacity, NaN opacity and an infinite inverse_power all end with an empty layer
// and must return the source. "strong" has a gain of 3 x 3.5 = 10.5, a green share of one half,
// and 0.4 for the hold.
INSTANTIATE_TEST_SUITE_P(Values, HalationLayerTest,
                         test::on_both_paths(testing::Values(
                             LayerValues{"defaults"}, LayerValues{"mask_view", true},
                             LayerValues{.name = "blue_compensation", .blue_compensation = 0.7f},
                             LayerValues{.name = "no_opacity", .opacity = 0.0f},
                             LayerValues{.name = "nan_opacity", .opacity = NAN},
                             LayerValues{.name = "zero_threshold", .threshold = 0.0f},
                             LayerValues{.name = "strong",
                                         .opacity = 1.0f,
                                         .global_diffusion = 1.5f,
                                         .inverse_power = 1.0f / 3.5f,
                                         .blue_compensation = 1.0f,
                                         .power = 2.0f},
                             LayerValues{.name = "infinite_inverse", .inverse_power = INFINITY})),
                         test::path_test_name);

// ---- the whole kernel ----

constexpr int side = 96;

class HalationKernelTest : public test::PathTest<> {
  protected:
    void SetUp() override {
        test::PathTest<>::SetUp();
        // Radii refer to a frame basic_size high; these small frames take them as they are.
        halation.basic_size = static_cast<float>(side);
    }

    State state = default_state();
    // A reference into the fixture's own state, declared after it so that it binds to a
    // constructed object. Changes made through it reach the next run().
    states::Halation& halation = state.halation_options;

    // A gate has to be set before process(). Without one the setter is not called at all, which is
    // the case the gate test compares with a white mask.
    Image run(const Image& source, const Texture& gate = nullptr) const {
        const Texture out = test::blank(source.width, source.height);
        HalationKernel kernel(test::stream(), state, nullptr, nullptr, false, "");
        if (gate) {
            kernel.set_overscan_mask(gate);
        }
        kernel.process(test::upload(source), out);
        return test::download(out);
    }
};

// A 4 x 4 white block centred in a square frame: every symmetry of the square holds about it.
Image white_point() {
    // The side is even, so the block covers pixels 46 to 49 and its centre lies on the border
    // between pixels 47 and 48.
    Image image(side, side, {0.0f, 0.0f, 0.0f, 1.0f});
    for (int y = side / 2 - 2; y < side / 2 + 2; ++y) {
        for (int x = side / 2 - 2; x < side / 2 + 2; ++x) {
            image.at(x, y) = {4.0f, 4.0f, 4.0f, 1.0f};
        }
    }
    return image;
}

// Added red light, summed, and its spread about the centre.
struct GlowMeasure {
    // Energy is the plain sum of added red. Spread is the root mean square distance from the
    // centre, weighted by the added red, so a brighter glow of the same shape has the same spread.
    double energy = 0.0;
    double spread = 0.0;
};

GlowMeasure measure_red(const Image& source, const Image& result) {
    GlowMeasure m;
    double second = 0.0;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const double added = result.at(x, y).r - source.at(x, y).r;
            // Distances run from pixel centres: pixel 48 is at 48.5, half a pixel from the centre
            // at 48. Leaving out the 0.5 would shift the glow off centre.
            const double dx = x + 0.5 - side / 2.0;
            const double dy = y + 0.5 - side / 2.0;
            m.energy += added;
            second += added * (dx * dx + dy * dy);
        }
    }
    // Needs some added red, as it divides by the energy; the test asserts this for its base
    // measurement.
    m.spread = std::sqrt(second / m.energy);
    return m;
}

TEST_P(HalationKernelTest, OpacityZeroOrABlackFrameGiveTheSourceBitForBit) {
    // The ramp holds non-finite rows, so exact equality also shows that the source does not pass
    // through the working textures on its way to the output.
    const Image source = hdr_ramp(64, 40);
    halation.opacity.value = 0.0f;
    EXPECT_TRUE(test::images_match(source, run(source), test::bit_exact));

    // The opposite case: full opacity, but no light in the frame to make a glow from.
    halation.opacity.value = 100.0f;
    const Image black(64, 40, {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(test::images_match(black, run(black), test::bit_exact));
}

// High power, smoothness and opacity make a strong layer, and negative source values are included.
// The source is finite, as a NaN would fail the comparison by itself.
TEST_P(HalationKernelTest, WithoutBlueCompensationItNeverDarkens) {
    halation.power.value = 100.0f;
    halation.smoothness.value = 50.0f;
    halation.opacity.value = 100.0f;
    Image source = test::random_image(80, 48, -0.3f, 2.5f, 3);
    // One very bright pixel gives a glow that reaches over its darker neighbours.
    source.at(20, 20) = {50.0f, 40.0f, 30.0f, 1.0f};
    const Image result = run(source);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            ASSERT_GE(result.pixels[i][c], source.pixels[i][c])
                << "pixel " << i << " channel " << c;
        }
    }
    // Compensation is the one setting here that may lower a channel. A single darker blue pixel is
    // enough to show that it works.
    halation.blue_compensation.value = 100.0f;
    const Image compensated = run(source);
    bool darker_blue = false;
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        darker_blue = darker_blue || compensated.pixels[i].b < source.pixels[i].b;
    }
    EXPECT_TRUE(darker_blue);
}

TEST_P(HalationKernelTest, APointLightGetsASymmetricRedOrangeGlow) {
    const Image source = white_point();
    const Image result = run(source);
    // The glow textures store halves: 2^-10 relative, and a little absolute below their
    // normal range.
    const auto near = [](float a, float b) {
        return std::abs(a - b) <= 1e-3 * std::max(std::abs(a), std::abs(b)) + 1e-6;
    };
    const int c = side / 2;
    for (int dy = 0; dy < side / 2; ++dy) {
        for (int dx = 0; dx < side / 2; ++dx) {
            const Rgba& p = result.at(c + dx, c + dy);
            // The centre lies between two pixels, so c + dx mirrors to c - 1 - dx: 48 to 47, 95 to
            // 0. The last entry swaps the axes, which shows a difference between the horizontal
            // and vertical passes.
            for (const Rgba& q : {result.at(c - 1 - dx, c + dy), result.at(c + dx, c - 1 - dy),
                                  result.at(c - 1 - dx, c - 1 - dy), result.at(c + dy, c + dx)}) {
                ASSERT_TRUE(near(p.r, q.r) && near(p.g, q.g) && near(p.b, q.b))
                    << dx << ", " << dy << ": " << p.r << " " << q.r << ", " << p.g << " " << q.g;
            }
        }
    }
    // Outside the block: red above green above blue, falling with distance; green's narrower
    // spread has died out further away.
    for (int d = 2; d < 10; ++d) {
        const Rgba& p = result.at(c + d, c);
        EXPECT_GT(p.r, p.g) << d;
        EXPECT_EQ(p.b, 0.0f) << d;
        EXPECT_GT(p.r, result.at(c + d + 1, c).r) << d;
        if (d < 5) {
            EXPECT_GT(p.g, p.b) << d;
        }
    }
}

TEST_P(HalationKernelTest, LocalDiffusionSpreadsAndAmplifyBrightens) {
    const Image source = white_point();
    const GlowMeasure base = measure_red(source, run(source));
    ASSERT_GT(base.energy, 0.0);

    halation.local_diffusion.value = 40.0f;
    const GlowMeasure wider = measure_red(source, run(source));
    EXPECT_GT(wider.spread, base.spread * 1.2);

    // Diffusion is lowered again before power is raised; otherwise the energy comparison would mix
    // two changes.
    halation.local_diffusion.value = 15.0f;
    halation.power.value = 80.0f;
    const GlowMeasure amplified = measure_red(source, run(source));
    EXPECT_GT(amplified.energy, base.energy * 1.2);
}

TEST_P(HalationKernelTest, MaskViewShowsTheLayerAlone) {
    const Image source = white_point();
    const Image result = run(source);
    halation.mask_view.mode = true;
    const Image layer = run(source);
    Image expected(side, side);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        const Rgba& s = source.pixels[i];
        const Rgba& r = result.pixels[i];
        // With no blue compensation in the default state, the finished frame is source plus layer,
        // so the layer can be recovered by subtraction.
        expected.pixels[i] = {r.r - s.r, r.g - s.g, 0.0f, s.a};
    }
    // The added layer read back from a sum with the source: a float rounding of the sum.
    EXPECT_TRUE(test::images_match(expected, layer, {1e-6, 1e-6}));
}

// An absent gate must act like one that is 1 everywhere, and a black gate must remove the layer
// entirely. Both are compared exactly, so leaving the gate out may not change even a rounding.
TEST_P(HalationKernelTest, WithoutAGateMaskTheLayerPassesEverywhere) {
    const Image source = white_point();
    const Image white(side, side, {1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_TRUE(test::images_match(run(source, test::upload(white)), run(source), test::bit_exact));
    const Image closed(side, side, {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(test::images_match(source, run(source, test::upload(closed)), test::bit_exact));
}

// The mask's correction of the radii is left open; a kernel mask changes nothing.
TEST_P(HalationKernelTest, AKernelMaskLeavesTheGlowAsItIs) {
    const Image source = white_point();
    const Texture out = test::blank(side, side);
    HalationKernel kernel(test::stream(), state, nullptr, nullptr, false, "");
    // The mask has another extent than the frame on purpose, and it is set before process() so
    // that it could take effect.
    kernel.set_mask(test::upload(test::varied(40, 30)));
    kernel.process(test::upload(source), out);
    EXPECT_TRUE(test::images_match(run(source), test::download(out), test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(Paths, HalationKernelTest, test::both_paths, test::path_test_name);

// Frames no taller than basic_size are worked at full size; a 96 x 54 frame with basic_size 27
// at half, in 16 x 16 blocks: 3 x 2 at working size, 6 x 4 at full.
TEST_F(HalationLaunchTest, RunsTheStepsInOrderAtTheWorkingSize) {
    State state = default_state();
    // The working scale is 27 / 54 = 0.5, which makes 48 x 27 pixels: 3 blocks across and 27 / 16
    // rounded up to 2 down.
    state.halation_options.basic_size = 27.0f;
    HalationKernel kernel(test::stream(), state, nullptr, nullptr, false, "");
    kernel.process(test::upload(test::varied(96, 54)), test::blank(96, 54));
    // Each blur: a split of red and green, a horizontal and a vertical pass of each, a copy of
    // the channels it leaves alone, a merge.
    const std::vector<std::string> blur = {
        "image_to_one_channel 3x2",       "image_to_one_channel 3x2",
        "kernel_convolve_horizontal 3x2", "kernel_convolve_vertical 3x2",
        "kernel_convolve_horizontal 3x2", "kernel_convolve_vertical 3x2",
        "kernel_talvoren_pass 3x2",       "one_channel_to_image 3x2",
        "one_channel_to_image 3x2"};
    // The source is reduced once, and the steps that follow work on the small size. The list is
    // compared as a whole, so an extra, missing or swapped launch fails the test.
    std::vector<std::string> expected = {"kernel_bilinear 3x2",
                                         "kernel_halation_eroded_mix 3x2",
                                         "kernel_halation_contrast 3x2",
                                         "kernel_halation_eroded_mix 3x2",
                                         "kernel_halation_mask 3x2",
                                         "kernel_dilate 3x2",
                                         "kernel_dilate 3x2"};
    // Three blurs of nine launches follow the seven above; with the layer, 35 in all.
    for (int spread = 0; spread < 3; ++spread) {
        expected.insert(expected.end(), blur.begin(), blur.end());
    }
    // The layer is the one step at the full 6 x 4 blocks, as it writes the final frame and reads
    // the small textures through the filter.
    expected.push_back("kernel_halation_layer 6x4");
    EXPECT_EQ(test::recorded_launches(), expected);

    const auto layers = test::launches_of("kernel_halation_layer");
    ASSERT_EQ(layers.size(), 1u);
    const cudacpu::testing::Launch& layer = layers[0];
    // These are the defaults LayerValues repeats; if a default option changes, both places have to
    // follow.
    EXPECT_FALSE(layer.argument<bool>(LayerArgs::mask_view));
    EXPECT_FLOAT_EQ(layer.argument<float>(LayerArgs::opacity), 0.8f);
    EXPECT_FLOAT_EQ(layer.argument<float>(LayerArgs::threshold), 0.8f);
    EXPECT_FLOAT_EQ(layer.argument<float>(LayerArgs::low), 0.0f);
    EXPECT_FLOAT_EQ(layer.argument<float>(LayerArgs::high), 0.81f);
    EXPECT_FLOAT_EQ(layer.argument<float>(LayerArgs::global_diffusion), 0.225f);
    EXPECT_FLOAT_EQ(layer.argument<float>(LayerArgs::inverse_power), 0.5f);
    EXPECT_FLOAT_EQ(layer.argument<float>(LayerArgs::blue_compensation), 0.0f);
    EXPECT_FLOAT_EQ(layer.argument<float>(LayerArgs::power), 0.5f);
    // Mask and contrast get the same levels as the layer, so the three agree on what counts as a
    // highlight.
    for (const char* name : {"kernel_halation_mask", "kernel_halation_contrast"}) {
        const auto launches = test::launches_of(name);
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_FLOAT_EQ(launches[0].argument<float>(MaskArgs::low), 0.0f);
        EXPECT_FLOAT_EQ(launches[0].argument<float>(MaskArgs::high), 0.81f);
    }
}

TEST_F(HalationLaunchTest, WorkingSizesNeverReachNothing) {
    struct Case {
        float basic_size;
        std::uint64_t width, height, working_width, working_height;
    };
    // The scale is basic_size over the height, but never above 1: 1080 / 2160 halves the first
    // frame, and 720 rows stay as they are. Sizes of 0, below 0 or NaN mean full size. In the last
    // case 10 / 1000 is far below one pixel, and the width is raised to 1.
    for (const Case c :
         {Case{1080.0f, 3840, 2160, 1920, 1080}, Case{1080.0f, 1280, 720, 1280, 720},
          Case{0.0f, 640, 360, 640, 360}, Case{-5.0f, 640, 360, 640, 360},
          Case{NAN, 640, 360, 640, 360}, Case{1.0f, 1000, 500, 2, 1}, Case{1.0f, 10, 1000, 1, 1}}) {
        State state = default_state();
        state.halation_options.basic_size = c.basic_size;
        HalationKernel kernel(test::stream(), state, nullptr, nullptr, false, "");
        TextureDesc desc;
        desc.width = c.width;
        desc.height = c.height;
        // The working size follows from the source's extent, so the source must be set before
        // working_desc() is asked; nothing has to be processed.
        kernel.set_source(desc.make(test::stream()));
        const TextureDesc working = kernel.working_desc();
        EXPECT_EQ(working.width, c.working_width) << c.basic_size << " " << c.width;
        EXPECT_EQ(working.height, c.working_height) << c.basic_size << " " << c.width;
        EXPECT_EQ(working.pixel_format, default_pixel_format);
        EXPECT_EQ(working.mem_flags, 8u);
    }
}

// The reduction is the first step, so a missing source shows up there as an exception and not as a
// silent return.
TEST_F(HalationLaunchTest, WithoutASourceTheDownscaleFails) {
    HalationKernel kernel(test::stream(), default_state(), nullptr, test::blank(8, 8), false, "");
    try {
        kernel.process();
        FAIL() << "processed without a source";
    } catch (const std::runtime_error& error) {
        // The text names the kernel that failed. Comparing all of it makes sure the error comes
        // from the reduction and not from a later step.
        EXPECT_EQ(std::string(error.what()),
                  "get_encoder_size must be defined for kernel: kernel_bilinear");
    }
}

}  // namespace
}  // namespace talvoren
