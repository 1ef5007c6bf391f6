// The patch kernels' device code, launched alone from records written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "kernels/core/kernel.h"
#include "kernels/damage/patch_params.h"
#include "kernels/transform/warp_kernel.h"
#include "src/platforms/cuda/memory_holder.h"
#include "tests/kernels/kernel_test_fixture.h"
#include "tests/kernels/transform/frame_reference.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// A record of a patch at (x, y), its texture's size times (sx, sy), turned by `rotation`:
// unwarped, unmirrored, positive, opaque, in full colour.
PatchParams placed(float x = 0.5f, float y = 0.5f, float sx = 1.0f, float sy = 1.0f,
                   float rotation = 0.0f) {
    // Position is a fraction of the frame, scale multiplies the texture's size in pixels and
    // rotation is in radians. The defaults centre the patch at its own size: an 8 x 6 texture
    // covers 8 x 6 pixels.
    PatchParams record;
    record.position = {x, y};
    record.scale = {sx, sy};
    record.resolution = 1.0f;
    record.rotation = rotation;
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(std::begin(identity), std::end(identity), record.warp);
    record.opacity = 1.0f;
    record.chromaticity = 1.0f;
    return record;
}

struct Patch {
    Image texture;
    PatchParams record;
};

// One launch of the N-patch kernel over source into destination with the mask.
void overlay(const Texture& source, const Texture& destination, const std::vector<Patch>& patches,
             const Texture& mask) {
    // The patch count picks the kernel. One digit follows the 0, and the tests here pass one to
    // six patches.
    const std::string name = "kernel_talvoren_patch0" + std::to_string(patches.size()) + "_overlay";
    // The callback below captures these by reference and runs after they are filled, so they must
    // stay alive until process returns.
    std::vector<Texture> textures;
    std::vector<std::shared_ptr<MemoryHolder>> buffers;
    for (const Patch& patch : patches) {
        textures.push_back(test::upload(patch.texture));
        buffers.push_back(
            MemoryHolder::Make(test::stream(), &patch.record, sizeof patch.record, 0));
    }
    Kernel launch(test::stream(), name, source, destination, false, "");
    launch.setup_callback = [&](CommandEncoder& encoder) {
        // Arguments 0 and 1 are source and destination. Four patches put textures at 2, 4, 6 and
        // 8, records at 3, 5, 7 and 9, and the mask at 10.
        for (std::size_t k = 0; k < patches.size(); ++k) {
            encoder.set(textures[k], 2 + 2 * k);
            encoder.set(buffers[k], 3 + 2 * k);
        }
        encoder.set(mask, 2 + 2 * patches.size());
        return CommandEncoder::Size{};
    };
    launch.process();
}

// A mask that holds nothing back: its luminance is 0.2126 + 0.7152 + 0.0722 = 1, and a single
// texel applies to the whole frame.
Texture white() {
    return test::upload(Image(1, 1, {1, 1, 1, 1}));
}

// The weights sum to 1, so a grey (v, v, v) gives v up to rounding. Alpha has no part.
float luminance(const Rgba& c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// A soft blob, tinted, with a black rim: where a pixel's centre falls just in or just out of the
// patch changes nothing.
Image blob(int width, int height) {
    Image image(width, height);
    for (int y = 1; y + 1 < height; ++y) {
        for (int x = 1; x + 1 < width; ++x) {
            // The peak sits at (0.4, 0.55) rather than the middle, so a mirrored or turned blob
            // differs from the upright one. In a 10 x 10 image texel (4, 5) has dx = 0.05 and dy =
            // 0, which gives exp(-0.03), about 0.97.
            const double dx = (x + 0.5) / width - 0.4;
            const double dy = (y + 0.5) / height - 0.55;
            const auto v = static_cast<float>(std::exp(-(dx * dx + dy * dy) * 12.0));
            image.at(x, y) = {v, 0.8f * v, 0.5f * v, 1.0f};
        }
    }
    return image;
}

// The model, plainly: each patch in turn, at the pixel centre turned back, scaled down to the
// unit square and sent through the warp's inverse, the texture read bilinearly there.
Image reference(const Image& source, const std::vector<Patch>& patches, const Image& mask) {
    // Patches are applied in order to the running result, so a later patch blends over what the
    // earlier ones left. Alpha is copied from the source.
    Image out = source;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            for (const Patch& patch : patches) {
                const PatchParams& r = patch.record;
                const double width = patch.texture.width * static_cast<double>(r.scale.x);
                const double height = patch.texture.height * static_cast<double>(r.scale.y);
                const double dx = x + 0.5 - r.position.x * static_cast<double>(source.width);
                const double dy = y + 0.5 - r.position.y * static_cast<double>(source.height);
                const double c = std::cos(r.rotation), s = std::sin(r.rotation);
                // Undoes the turn, then the scale. With an 8 x 6 texture centred in a 32 x 24
                // frame and turned a quarter, pixel (18, 8) has dx = 2.5 and dy = -3.5, so su =
                // -3.5 / 8 + 0.5 = 0.0625 and sv = -2.5 / 6 + 0.5 = 0.083: the centre of texel (0,
                // 0).
                const double su = (c * dx + s * dy) / width + 0.5;
                const double sv = (c * dy - s * dx) / height + 0.5;
                const float* m = r.warp;
                // The adjugate of the warp, which is its inverse times the determinant. The
                // division by w cancels that factor, so the determinant is never computed.
                const double a[9] = {m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8],
                                     m[1] * m[5] - m[2] * m[4], m[5] * m[6] - m[3] * m[8],
                                     m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                                     m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7],
                                     m[0] * m[4] - m[1] * m[3]};
                const double w = a[6] * su + a[7] * sv + a[8];
                double u = (a[0] * su + a[1] * sv + a[2]) / w;
                double v = (a[3] * su + a[4] * sv + a[5]) / w;
                // Mirroring comes after the inverse warp, so it flips the texture inside the patch
                // and leaves the outline where it was.
                u = r.flip_x ? 1 - u : u;
                v = r.flip_y ? 1 - v : v;
                // Phrased as a negated range test so that NaN coordinates, which a w of zero can
                // produce, also skip the patch.
                if (!(r.opacity > 0) || !(u >= 0 && u <= 1 && v >= 0 && v <= 1)) {
                    continue;
                }
                const Rgba t = test::bilinear(patch.texture, u, v);
                // A mask one texel wide stands for the whole frame; a larger one is read at the
                // pixel itself and so has to match the source's size.
                const Rgba g = mask.width == 1 ? mask.at(0, 0) : mask.at(x, y);
                const double gate = std::clamp(static_cast<double>(luminance(g)), 0.0, 1.0);
                const double grey = luminance(t);
                Rgba& p = out.at(x, y);
                for (int ch = 0; ch < 3; ++ch) {
                    // Chromaticity slides each channel between the texel's luminance at 0 and its
                    // own value at 1. For (1, 0.8, 0.5) the luminance is about 0.821, so at 0.3
                    // red becomes 0.821 + 0.179 * 0.3 = 0.875.
                    const double k = grey + (t[ch] - grey) * r.chromaticity;
                    const double cover = std::clamp(k * r.opacity * gate, 0.0, 1.0);
                    const double value = p[ch];
                    // Zero cover skips the write altogether, since adding 0 would turn -0 into +0.
                    // Infinities and NaN stay as they are.
                    if (cover > 0 && std::isfinite(value)) {
                        // Positive patches pull towards 1, negative ones towards 0: 0.5 under a
                        // cover of 0.5 becomes 0.75 or 0.25. The maxima stop a positive patch from
                        // darkening values above 1 and a negative one from lifting values below 0.
                        p[ch] = static_cast<float>(r.negative
                                                       ? value - std::max(value, 0.0) * cover
                                                       : value + std::max(1 - value, 0.0) * cover);
                    }
                }
            }
        }
    }
    return out;
}

PatchParams warped(PatchParams record, std::array<float, 8> offsets) {
    WarpMatrix matrix;
    warp_transform_matrix(WarpOffsets{offsets}, true, matrix);
    std::copy(matrix.m.begin(), matrix.m.end(), record.warp);
    return record;
}

// Six patches of every kind: turned, stretched, warped, mirrored, negative, faint, off the edge.
std::vector<Patch> six_patches() {
    // Order matters: EveryKernelMatchesTheModel takes the first n entries, so the warped patch
    // enters at three and the one over the edge at four.
    std::vector<Patch> patches(6);
    patches[0] = {blob(12, 10), placed()};
    patches[1] = {blob(9, 14), placed(0.3f, 0.4f, 1.5f, 0.8f, 0.7f)};
    patches[1].record.negative = 1;
    patches[2] = {blob(16, 16), warped(placed(0.7f, 0.6f, 1.2f, 1.2f),
                                       {-0.2f, -0.1f, -0.3f, 0.0f, -0.1f, -0.25f, -0.2f, -0.15f})};
    patches[2].record.flip_x = 1;
    patches[3] = {blob(10, 10), placed(0.95f, 0.1f, 2.0f, 2.0f, -1.2f)};
    patches[3].record.flip_y = 1;
    patches[3].record.chromaticity = 0.3f;
    patches[4] = {blob(8, 12), placed(0.45f, 0.55f, 0.7f, 1.3f, 2.5f)};
    patches[4].record.opacity = 0.4f;
    patches[4].record.negative = 1;
    patches[5] = {blob(14, 6), placed(0.2f, 0.8f, 1.0f, 1.0f, 0.3f)};
    // Opacity above 1 makes the cover reach its clamp: a channel of 0.8 gives 1.36, which counts
    // as 1.
    patches[5].record.opacity = 1.7f;
    return patches;
}

double tolerance_of(const std::vector<Patch>& patches) {
    // Each of the two filter weights may round a 1/256 step the other way.
    double step = 0;
    for (const Patch& patch : patches) {
        step = std::max(step, test::largest_step(patch.texture));
    }
    // The error grows with the number of patches, because each one blends over the last. A step of
    // 0.2 with three patches allows 2 * 0.2 / 256 * 3 = 0.0047, plus 1e-6 for float rounding.
    return 2 * step / 256 * static_cast<double>(patches.size()) + 1e-6;
}

class PatchOverlayTest : public test::PathTest<> {};

TEST_P(PatchOverlayTest, EveryKernelMatchesTheModel) {
    const Image source = test::light_ramp({37, 23});
    const Image mask = test::varied(37, 23);
    const std::vector<Patch> all = six_patches();
    for (std::size_t n = 1; n <= all.size(); ++n) {
        const std::vector<Patch> patches(all.begin(), all.begin() + static_cast<long>(n));
        const Texture destination = test::blank(37, 23);
        overlay(test::upload(source), destination, patches, test::upload(mask));
        EXPECT_TRUE(test::images_match(reference(source, patches, mask),
                                       test::download(destination),
                                       {.absolute = tolerance_of(patches)}))
            << n << " patches";
    }
}

// Over a frame of several blocks with rows of NaN and infinities, under a gate that varies, the
// block path gives the per-pixel path's bits.
TEST_P(PatchOverlayTest, BothPathsGiveTheSameBits) {
    const Image source = test::light_ramp({83, 61}, 20);
    const Image mask = test::varied(83, 61);
    const std::vector<Patch> patches = six_patches();
    // The lambda makes a new destination for each run, so neither path sees the other's output.
    // Both images come from device code, so they are compared without the tolerance the model
    // needs.
    const test::PathImages images = test::render_both_paths([&] {
        const Texture destination = test::blank(83, 61);
        overlay(test::upload(source), destination, patches, test::upload(mask));
        return test::download(destination);
    });
    EXPECT_TRUE(test::images_match(images.per_pixel, images.block, test::bit_exact));
}

TEST_P(PatchOverlayTest, InPlaceEqualsTwoTextures) {
    const Image source = test::varied(40, 30);
    const Texture apart = test::blank(40, 30);
    overlay(test::upload(source), apart, six_patches(), white());
    // One texture serves as source and destination. This can match because a pixel's result
    // depends on its own source value and on no neighbour's.
    const Texture in_place = test::upload(source);
    overlay(in_place, in_place, six_patches(), white());
    EXPECT_TRUE(
        test::images_match(test::download(apart), test::download(in_place), test::bit_exact));
}

TEST_P(PatchOverlayTest, NothingCoveredKeepsTheSourceBitForBit) {
    // Opacity 0 (NaN and infinite sources included), a black mask, and a black patch.
    const Image source = test::light_ramp({37, 23});
    std::vector<Patch> transparent = six_patches();
    for (Patch& patch : transparent) {
        patch.record.opacity = 0.0f;
    }
    std::vector<Patch> black = {{Image(5, 5), placed()}};
    // Enlarged to 20 x 20 pixels, so black texels are sampled over much of the frame and the blend
    // still has to leave it alone.
    black[0].record.scale = {4.0f, 4.0f};
    struct Case {
        const char* what;
        std::vector<Patch> patches;
        Texture mask;
    };
    const Case cases[] = {{"opacity 0", transparent, white()},
                          {"mask 0", six_patches(), test::upload(Image(1, 1, {0, 0, 0, 1}))},
                          {"full-size mask 0", six_patches(), test::blank(37, 23)},
                          {"black patch", black, white()}};
    for (const Case& c : cases) {
        const Texture destination = test::blank(37, 23);
        overlay(test::upload(source), destination, c.patches, c.mask);
        EXPECT_TRUE(test::images_match(source, test::download(destination), test::bit_exact))
            << c.what;
    }
}

// An asymmetric 8 x 6 texture: every texel differs.
Image asymmetric() {
    Image image(8, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Runs from 1 / 48 to 1 and is never 0, so a covered pixel stands out from the black
            // around it.
            const float v = static_cast<float>(1 + x + 8 * y) / 48.0f;
            image.at(x, y) = {v, v, v, 1.0f};
        }
    }
    return image;
}

TEST_P(PatchOverlayTest, ACentredPatchCoversItsTexturesFootprint) {
    // At scale 1 over black, each pixel of the footprint takes its texel's luminance; turned a
    // quarter clockwise or mirrored, the texels move as the turn or the mirror moves them.
    const Image texture = asymmetric();
    struct Case {
        const char* name;
        float rotation;
        bool flip_x, flip_y;
        // The destination pixel of texel (i, j), centre (16, 12).
        int (*x)(int i, int j);
        // These map a texel to its pixel. The 8 x 6 footprint around (16, 12) starts at x = 16 - 4
        // = 12 and y = 12 - 3 = 9; a mirror counts back from the far side, 19 or 14, and a quarter
        // turn swaps the axes.
        int (*y)(int i, int j);
    };
    const Case cases[] = {
        {"upright", 0.0f, false, false, [](int i, int) { return 12 + i; },
         [](int, int j) { return 9 + j; }},
        {"quarter", std::numbers::pi_v<float> / 2, false, false, [](int, int j) { return 18 - j; },
         [](int i, int) { return 8 + i; }},
        {"mirrored across", 0.0f, true, false, [](int i, int) { return 19 - i; },
         [](int, int j) { return 9 + j; }},
        {"mirrored down", 0.0f, false, true, [](int i, int) { return 12 + i; },
         [](int, int j) { return 14 - j; }},
    };
    for (const Case& c : cases) {
        PatchParams record = placed();
        record.rotation = c.rotation;
        record.flip_x = c.flip_x;
        record.flip_y = c.flip_y;
        record.chromaticity = 0.0f;
        const Texture destination = test::blank(32, 24);
        overlay(test::blank(32, 24), destination, {{texture, record}}, white());
        Image expected(32, 24);
        for (int j = 0; j < 6; ++j) {
            for (int i = 0; i < 8; ++i) {
                const float v = luminance(texture.at(i, j));
                // Over black a positive opaque patch gives 0 + 1 * v. Alpha stays at the blank
                // source's 0.
                expected.at(c.x(i, j), c.y(i, j)) = {v, v, v, 0.0f};
            }
        }
        EXPECT_TRUE(test::images_match(expected, test::download(destination), {.absolute = 1e-6}))
            << c.name;
    }
}

TEST_P(PatchOverlayTest, APixelMovesOnlyBetweenItsSourceAndWhiteOrBlack) {
    const Image source = test::light_ramp({37, 23});
    for (const bool negative : {false, true}) {
        std::vector<Patch> patches = six_patches();
        for (Patch& patch : patches) {
            patch.record.negative = negative;
        }
        const Texture destination = test::blank(37, 23);
        overlay(test::upload(source), destination, patches, white());
        const Image out = test::download(destination);
        int moved = 0;
        for (std::size_t i = 0; i < source.pixels.size(); ++i) {
            for (int ch = 0; ch < 4; ++ch) {
                const float s = source.pixels[i][ch];
                const float o = out.pixels[i][ch];
                if (!std::isfinite(s) || ch == 3) {
                    // NaN does not equal itself, hence the second test.
                    EXPECT_TRUE(o == s || (std::isnan(o) && std::isnan(s))) << i;
                    continue;
                }
                moved += o != s;
                if (negative) {
                    EXPECT_TRUE(o <= s && o >= std::min(s, 0.0f)) << i << " " << s << " " << o;
                } else {
                    EXPECT_TRUE(o >= s && o <= std::max(s, 1.0f)) << i << " " << s << " " << o;
                }
            }
        }
        // Without this the bounds above would also hold for a kernel that changed nothing.
        EXPECT_GT(moved, 100) << negative;
    }
}

TEST_P(PatchOverlayTest, ChromaticityZeroKeepsGreyGrey) {
    Image source(37, 23);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            // At most 58 / 60, so each pixel leaves the patches room to lighten it.
            const float v = static_cast<float>(x + y) / 60.0f;
            source.at(x, y) = {v, v, v, 1.0f};
        }
    }
    for (const float chromaticity : {0.0f, 1.0f}) {
        std::vector<Patch> patches = six_patches();
        for (Patch& patch : patches) {
            patch.record.chromaticity = chromaticity;
        }
        const Texture destination = test::blank(37, 23);
        overlay(test::upload(source), destination, patches, white());
        int grey = 0;
        for (const Rgba& p : test::download(destination).pixels) {
            grey += p.r == p.g && p.g == p.b;
        }
        if (chromaticity == 0.0f) {
            EXPECT_EQ(grey, 37 * 23);
        } else {
            // The blobs are tinted, so full colour has to unsettle at least 101 of the 851 pixels.
            EXPECT_LT(grey, 37 * 23 - 100);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PatchOverlayTest, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
