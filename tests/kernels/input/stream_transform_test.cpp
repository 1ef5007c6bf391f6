/*
 * Checks the lookup tables that get_stream_transform_lut uploads and caches, and the frames
 * StreamTransform makes with them. The table tests hand a cache of their own to the function and
 * look at the returned object and the entry count; the kernel tests go through run, which uploads
 * a frame, processes it and downloads the result. Direction 1 leads into the working space and 0
 * out of it. Expected frames come from the source itself, from sample_lut on the embedded table,
 * or from a round trip through both directions.
 */
#include "kernels/input/stream_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/stream_luts/embedded_luts.h"
#include "assets/stream_luts/stream_transform_lut.h"
#include "cudacpu/testing.h"
#include "tests/kernels/input/lut_sampling.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

const void* queue() {
    return test::stream();
}

// Changes only the id and the table set of the default space, so its transfer function keeps the
// default settings unless a test alters them.
StreamSpace space_with_tables(const char* id) {
    StreamSpace space = default_stream_space();
    space.id = id;
    space.transform_lut = embedded_transform_lut(id);
    return space;
}

class StreamTransformLuts : public test::KernelTest {
  protected:
    // GoogleTest builds a new fixture object for each test, so the entry counts below start from
    // zero.
    StreamTransformLutCache cache;
};

TEST_F(StreamTransformLuts, CineonInputIntoTheWorkingSpaceGetsTheOneEntryTable) {
    const auto lut = get_stream_transform_lut(cache, queue(), space_with_tables("cineon_log"), 1);
    ASSERT_TRUE(lut);
    EXPECT_EQ(lut->get_lut_size(), 1u);
    EXPECT_EQ(lut->get_lut_type(), CLut::lut_3d);
    // Starts at ones, so that a read which wrote nothing could not pass for the zeros expected.
    float entry[4] = {1, 1, 1, 1};
    ASSERT_EQ(lut->get_texture()->get_contents(entry, sizeof entry).value(), 0);
    for (float v : entry) {
        EXPECT_EQ(v, 0.0f);
    }
}

TEST_F(StreamTransformLuts, OtherDirectionsGetTheOneEntryTable) {
    // Values on both sides of 0 and 1. This space does have tables, so it is the direction alone
    // that leads to the one entry table.
    for (int direction : {2, -1, 7}) {
        SCOPED_TRACE(direction);
        const auto lut =
            get_stream_transform_lut(cache, queue(), space_with_tables("aces_cct_ap1"), direction);
        ASSERT_TRUE(lut);
        EXPECT_EQ(lut->get_lut_size(), 1u);
    }
}

TEST_F(StreamTransformLuts, DirectionsChooseTheirTable) {
    const StreamSpace space = space_with_tables("dvr_wg_rec709");
    const auto into_working = get_stream_transform_lut(cache, queue(), space, 1);
    const auto out_of_working = get_stream_transform_lut(cache, queue(), space, 0);
    ASSERT_TRUE(into_working && out_of_working);
    EXPECT_EQ(into_working->get_lut_size(), 65u);
    EXPECT_NE(into_working, out_of_working);
    // The centre entry of each texture is its table's.
    float entry[4];
    std::vector<float> texels(65u * 65u * 65u * 4u);
    ASSERT_EQ(into_working->get_texture()
                  ->get_contents(texels.data(), texels.size() * sizeof(float))
                  .value(),
              0);
    // Grid point (32, 32, 32), the middle of 65 points per axis, with 4225 = 65 x 65 entries per
    // blue step: 32 + 2080 + 135200 = 137312 entries, times 4 floats is 549248. The same offset
    // serves the texels read back and the embedded samples, as both have red varying fastest.
    const std::size_t centre = (32u + 65u * 32u + 4225u * 32u) * 4u;
    std::copy_n(texels.begin() + static_cast<std::ptrdiff_t>(centre), 4, entry);
    // Going into the working space takes the table named inverse.
    const EmbeddedLut3D& inverse = embedded_stream_lut(EmbeddedStreamLut::dvr_wg_rec709_inverse);
    EXPECT_EQ(entry[0], inverse.samples[centre]);
    EXPECT_EQ(entry[3], 1.0f);
}

// Entries go by the space: each of the two gets its own object and its own texture, although
// LinearAcesUsesTheAcescctTables finds that both lead to the same colours once the input is
// encoded to match.
TEST_F(StreamTransformLuts, TheTwoAcesSpacesUploadTwice) {
    const auto cct = get_stream_transform_lut(cache, queue(), space_with_tables("aces_cct_ap1"), 1);
    const auto linear =
        get_stream_transform_lut(cache, queue(), space_with_tables("aces_linear"), 1);
    ASSERT_TRUE(cct && linear);
    EXPECT_NE(cct, linear);
    EXPECT_NE(cct->get_texture(), linear->get_texture());
    EXPECT_EQ(cache.entries.size(), 2u);
}

TEST_F(StreamTransformLuts, TheSameRequestReturnsTheSameObject) {
    const StreamSpace space = space_with_tables("dvr_wg_intermediate");
    const auto first = get_stream_transform_lut(cache, queue(), space, 0);
    const auto second = get_stream_transform_lut(cache, queue(), space, 0);
    // Compares the returned pointers, so a second upload with equal contents would fail here.
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.entries.size(), 1u);
}

// Each variant differs from base in one field, so a field left out of the key would merge two
// entries and lower the count. The 7 are six spaces on one stream, plus base again on stream 1.
TEST_F(StreamTransformLuts, EveryKeyTermSeparatesEntries) {
    StreamSpace base = space_with_tables("aces_cct_ap1");
    StreamSpace expandable = base;
    expandable.expandable = true;
    StreamSpace typed = base;
    typed.type = 3;
    StreamSpace transfer = base;
    transfer.transform_func.params.kind = 1;
    StreamSpace exponent = base;
    exponent.transform_func.params.values[0] = 1.25f;
    StreamSpace extended = base;
    extended.transform_func.ext_params[1] = -0.5f;
    for (const StreamSpace* space : {&base, &expandable, &typed, &transfer, &exponent, &extended}) {
        ASSERT_TRUE(get_stream_transform_lut(cache, queue(), *space, 1));
    }
    ASSERT_TRUE(get_stream_transform_lut(cache, test::stream(1), base, 1));
    EXPECT_EQ(cache.entries.size(), 7u);
}

TEST_F(StreamTransformLuts, AFailedUploadIsNotCached) {
    const StreamSpace space = space_with_tables("dvr_wg_rec709");
    // Makes the array allocation of the next upload fail. The request then returns nothing and
    // leaves no entry behind, so the same request can succeed on its second try instead of meeting
    // a cached failure.
    cudacpu::testing::fail_next(cudacpu::testing::Call::malloc_array);
    EXPECT_FALSE(get_stream_transform_lut(cache, queue(), space, 1));
    EXPECT_TRUE(cache.entries.empty());
    EXPECT_TRUE(get_stream_transform_lut(cache, queue(), space, 1));
}

// The format applies to source and destination alike. Textures and kernel are new for each call,
// but the tables live in StreamTransform::lut_cache() and outlast it.
Image run(const Image& image, const StreamSpace& space, int direction,
          TextureDesc::PixelFormat format = TextureDesc::rgba32_float) {
    const Texture destination = test::blank(image.width, image.height, format);
    StreamTransform(test::stream(), test::upload(image, format), destination, space, direction,
                    1.0f, false, "")
        .process();
    return test::download(destination);
}

// On both paths: the block paths read the source's texels directly.
class StreamTransformKernel : public test::PathTest<> {};

TEST_P(StreamTransformKernel, DefaultColourSpaceLeavesTheFrameUnchanged) {
    Image image = test::varied(11, 7);
    // Three channels outside 0..1: a lookup that clamps to the grid's ends would change this
    // texel.
    image.at(3, 3) = {2.5f, -0.25f, 40.0f, 1.0f};
    for (const int direction : {0, 1}) {
        EXPECT_TRUE(test::images_match(image, run(image, default_stream_space(), direction),
                                       test::bit_exact));
    }
}

// Both storages, over several blocks and with non-finite texels: the copy is the source as read.
TEST_P(StreamTransformKernel, WithoutATableTheFrameIsCopied) {
    for (const TextureDesc::PixelFormat format :
         {TextureDesc::rgba32_float, TextureDesc::rgba16_float}) {
        for (const test::Extent extent : {test::Extent{6, 5}, test::Extent{37, 23}}) {
            Image image = test::varied(extent.width, extent.height);
            if (extent.height > 8) {
                test::put_non_finite_rows(image, 4);
                // Negative zero equals zero in a float comparison; the bit-exact match is what
                // notices a lost sign.
                image.at(1, 1).g = -0.0f;
            }
            // Goes through a texture of the same format, so that the rounding to half floats is
            // part of the expected image and is not held against the kernel.
            const Image expected = test::download(test::upload(image, format));
            EXPECT_TRUE(test::images_match(
                expected, run(image, space_with_tables("cineon_log"), 1, format), test::bit_exact))
                << format << ", " << extent.width << " x " << extent.height;
            // A space with tables is copied too when the direction selects none of them.
            EXPECT_TRUE(test::images_match(expected,
                                           run(image, space_with_tables("aces_cct_ap1"), 2, format),
                                           test::bit_exact))
                << format << ", " << extent.width << " x " << extent.height;
        }
    }
}

TEST_P(StreamTransformKernel, LaunchesOverTheDestination) {
    run(test::varied(37, 23), space_with_tables("aces_cct_ap1"), 1);
    // 37 x 23 pixels on 16 x 16 blocks, rounded up on each axis, make 3 x 2.
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_stream_transform_ext 3x2"}));
}

INSTANTIATE_TEST_SUITE_P(Paths, StreamTransformKernel, test::both_paths, test::path_test_name);

// Not parameterised by path: the tests on this fixture either render both paths themselves or have
// to run just once.
class StreamTransformTable : public test::KernelTest {};

// Both paths against the plain trilinear lookup and bit for bit against each other, within 0..1
// and on extents that are no multiple of the blocks; the ramp's values below 0 and above 1 take
// the grid's ends.
TEST_F(StreamTransformTable, AcesctIntoTheWorkingSpaceFollowsItsTable) {
    const EmbeddedLut3D& table = embedded_stream_lut(EmbeddedStreamLut::aces_inverse);
    std::vector<Image> images{test::varied(8, 8)};
    for (const test::Extent extent : test::odd_extents) {
        images.push_back(test::ramp(extent.width, extent.height));
    }
    for (const Image& image : images) {
        SCOPED_TRACE(std::to_string(image.width) + "x" + std::to_string(image.height));
        const test::PathImages results = test::render_both_paths(
            [&] { return run(image, space_with_tables("aces_cct_ap1"), 1); });
        Image expected = image;
        for (Rgba& p : expected.pixels) {
            const test::Rgb out = test::sample_lut(table, {p.r, p.g, p.b});
            // The table supplies colour only; alpha has to come through from the source.
            p = {out[0], out[1], out[2], p.a};
        }
        // The sampler weighs neighbours in steps of 1/256 of a grid step.
        const test::Tolerance tolerance{.absolute = 2e-3};
        EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
        EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
        EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
    }
}

TEST_P(StreamTransformKernel, IntoAndBackOutOfTheWorkingSpaceReturnsTheFrame) {
    Image image(5, 1);
    const float greys[5] = {0.2f, 0.3f, 0.4135f, 0.5f, 0.6f};
    for (int x = 0; x < 5; ++x) {
        image.at(x, 0) = {greys[x], greys[x] + 0.01f, greys[x] - 0.01f, 1.0f};
    }
    for (const char* id : {"aces_cct_ap1", "dvr_wg_rec709", "dvr_wg_intermediate"}) {
        SCOPED_TRACE(id);
        const StreamSpace space = space_with_tables(id);
        // Each pass interpolates between grid points of a curved function, so the two tables undo
        // each other only approximately, hence the wide tolerance.
        EXPECT_TRUE(
            test::images_match(image, run(run(image, space, 1), space, 0), {.absolute = 1e-2}));
    }
}

TEST_P(StreamTransformKernel, LinearAcesUsesTheAcescctTables) {
    Image linear(2, 1, {0.18f, 0.18f, 0.18f, 1.0f});
    linear.at(1, 0) = {0.5f, 0.3f, 0.1f, 1.0f};
    Image encoded = linear;
    for (Rgba& p : encoded.pixels) {
        for (int c = 0; c < 3; ++c) {
            // The logarithmic part of the ACEScct curve, which is enough here because the smallest
            // channel, 0.1, lies above its linear toe. For 0.18 it gives (-2.474 + 9.72) / 17.52,
            // about 0.4136. The kernel has to do this encoding itself for the linear space before
            // its lookup.
            p[c] = (std::log2(p[c]) + 9.72f) / 17.52f;
        }
    }
    const Image from_linear = run(linear, space_with_tables("aces_linear"), 1);
    const Image from_cct = run(encoded, space_with_tables("aces_cct_ap1"), 1);
    EXPECT_TRUE(test::images_match(from_cct, from_linear, {.absolute = 1e-5}));
}

TEST_P(StreamTransformKernel, PowerTransferWithoutMatricesKeepsThePicture) {
    StreamSpace space = default_stream_space();
    space.id = "apple_gamma";
    space.transform_func.is_identity = false;
    // A matrix of zeros has to count as no matrix; multiplying by it would turn the picture black.
    space.transform_func.forward_matrix.zeros();
    space.transform_func.inverse_matrix.zeros();
    space.transform_func.params.kind = 1;
    // The first value is 1 / 0.9. Direction 1 raises each channel to the power 0.9, so 0.25
    // becomes about 0.2872, and direction 0 raises it back by 1.1111112.
    space.transform_func.params.values = {1.1111112f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    const Image image(3, 2, {0.25f, 0.5f, 0.81f, 0.5f});
    const Image working = run(image, space, 1);
    EXPECT_NEAR(working.at(1, 1).r, std::pow(0.25f, 0.9f), 1e-5f);
    EXPECT_NEAR(working.at(1, 1).b, std::pow(0.81f, 0.9f), 1e-5f);
    // An alpha of 0.5 shows that the power is not applied to it; 1 would stay 1 either way.
    EXPECT_EQ(working.at(1, 1).a, 0.5f);
    EXPECT_TRUE(test::images_match(image, run(working, space, 0), {.absolute = 1e-5}));
}

// Once: the cache is the process's, so a second run of the test would find the entry.
TEST_F(StreamTransformTable, KernelsOfOneSpaceShareOneCacheEntry) {
    const StreamSpace space = space_with_tables("cineon_print_log");
    // Earlier tests may have left entries in the shared cache, so only the increase is checked. No
    // other test here uses this id, which would otherwise make the increase 0.
    const std::size_t before = StreamTransform::lut_cache().entries.size();
    const Image image = test::varied(4, 4);
    run(image, space, 1);
    run(image, space, 1);
    EXPECT_EQ(StreamTransform::lut_cache().entries.size(), before + 1);
}

}  // namespace
}  // namespace talvoren
