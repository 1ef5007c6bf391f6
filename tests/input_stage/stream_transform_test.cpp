/*
 * Tests how a stream space and a direction lead to a lookup table, how uploaded tables are cached,
 * and what the kernel does to pixels with them. Direction 1 goes into the working space and 0 out
 * of it; other values get a one-entry table that stands for no transform. The table tests use a
 * cache of their own, while the kernel tests go through the cache that StreamTransform objects
 * share. Expected pixels come from sampling the embedded tables on the host, from a closed formula
 * or from a round trip.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "assets/stream_luts/embedded_luts.h"
#include "assets/stream_luts/stream_transform_lut.h"
#include "cudacpu/testing.h"
#include "kernels/stream_transform.h"
#include "tests/gpu/gpu_test_support.h"
#include "tests/input_stage/image_support.h"
#include "tests/input_stage/lut_sampling.h"

namespace talvoren {
namespace {

using testing::blank;
using testing::download;
using testing::filled;
using testing::Image;
using testing::queue;
using testing::upload;
using testing::varied;

// Only the id and its table differ from the default space, so the remaining fields of the cache
// key are equal between spaces made here.
StreamSpace space_with_tables(const char* id) {
    StreamSpace space = default_stream_space();
    space.id = id;
    space.transform_lut = embedded_transform_lut(id);
    return space;
}

class StreamTransformLuts : public testing::StageTest {
  protected:
    // A new fixture object is made for each test, so the cache starts empty and the entry counts
    // below are exact.
    StreamTransformLutCache cache;
};

TEST_F(StreamTransformLuts, CineonInputIntoTheWorkingSpaceGetsTheOneEntryTable) {
    const auto lut = get_stream_transform_lut(cache, queue(), space_with_tables("cineon_log"), 1);
    ASSERT_TRUE(lut);
    EXPECT_EQ(lut->get_lut_size(), 1u);
    EXPECT_EQ(lut->get_lut_type(), CLut::lut_3d);
    // Filled with ones so that the zeros expected below must have come from the texture.
    float entry[4] = {1, 1, 1, 1};
    ASSERT_EQ(lut->get_texture()->get_contents(entry, sizeof entry).value(), 0);
    for (float v : entry) {
        EXPECT_EQ(v, 0.0f);
    }
}

TEST_F(StreamTransformLuts, OtherDirectionsGetTheOneEntryTable) {
    // Values just outside 0 and 1 and one further off; this space does have tables, so the
    // direction alone is what rules them out.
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
    // The whole table is read back, 65 entries a side with four floats each, to look at one entry.
    std::vector<float> texels(65u * 65u * 65u * 4u);
    ASSERT_EQ(into_working->get_texture()
                  ->get_contents(texels.data(), texels.size() * sizeof(float))
                  .value(),
              0);
    // Entry 32 of 0..64 is the middle on each axis: 32 + 2080 + 135200 = 137312, the middle of
    // 274625 entries. The same offset serves the embedded samples, which also hold four floats per
    // entry.
    const std::size_t centre = (32u + 65u * 32u + 4225u * 32u) * 4u;
    std::copy_n(texels.begin() + static_cast<std::ptrdiff_t>(centre), 4, entry);
    const EmbeddedLut3D& inverse = embedded_stream_lut(EmbeddedStreamLut::dvr_wg_rec709_inverse);
    EXPECT_EQ(entry[0], inverse.samples[centre]);
    EXPECT_EQ(entry[3], 1.0f);
}

// Both spaces draw on the same tables, yet the cache keeps them apart and does not share the
// texture.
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
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.entries.size(), 1u);
}

// Each variant changes one field of the base. Six spaces on stream 0 and the base again on stream
// 1 make 7 entries; a field left out of the key would merge two of them and lower the count.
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
    ASSERT_TRUE(get_stream_transform_lut(cache, test::test_stream(1), base, 1));
    EXPECT_EQ(cache.entries.size(), 7u);
}

TEST_F(StreamTransformLuts, AFailedUploadIsNotCached) {
    const StreamSpace space = space_with_tables("dvr_wg_rec709");
    // Makes the next array allocation fail, once. The first request then returns null, and had
    // that null been cached, the second request would return it too instead of uploading the
    // table.
    cudacpu::testing::fail_next(cudacpu::testing::Call::malloc_array);
    EXPECT_FALSE(get_stream_transform_lut(cache, queue(), space, 1));
    EXPECT_TRUE(cache.entries.empty());
    EXPECT_TRUE(get_stream_transform_lut(cache, queue(), space, 1));
}

class StreamTransformKernel : public StreamTransformLuts {
  protected:
    // Makes a new kernel and destination for each call, so nothing but the shared table cache
    // carries over from one run to the next.
    Image run(const Image& image, const StreamSpace& space, int direction) {
        const Texture destination = blank(image.width, image.height);
        StreamTransform(queue(), upload(image), destination, space, direction, 1.0f, true, "")
            .process();
        return download(destination);
    }
};

TEST_F(StreamTransformKernel, DefaultColourSpaceLeavesTheFrameUnchanged) {
    Image image = varied(11, 7);
    // Negative values and values far above 1 would be changed by clamping or by a table lookup, so
    // exact equality shows that neither takes place.
    image.set(3, 3, {2.5f, -0.25f, 40.0f, 1.0f});
    for (int direction : {0, 1}) {
        EXPECT_EQ(run(image, default_stream_space(), direction).pixels, image.pixels);
    }
}

// The one-entry table holds zeros, and sampling it would turn the frame black. The kernel has to
// recognise it and copy the frame, both for a space with no table and for a direction with none.
TEST_F(StreamTransformKernel, WithoutATableTheFrameIsCopied) {
    const Image image = varied(6, 5);
    EXPECT_EQ(run(image, space_with_tables("cineon_log"), 1).pixels, image.pixels);
    EXPECT_EQ(run(image, space_with_tables("aces_cct_ap1"), 2).pixels, image.pixels);
}

TEST_F(StreamTransformKernel, AcesctIntoTheWorkingSpaceFollowsItsTable) {
    const Image image = varied(8, 8);
    const Image out = run(image, space_with_tables("aces_cct_ap1"), 1);
    const EmbeddedLut3D& table = embedded_stream_lut(EmbeddedStreamLut::aces_inverse);
    for (std::uint64_t y = 0; y < 8; ++y) {
        for (std::uint64_t x = 0; x < 8; ++x) {
            const auto in = image.at(x, y);
            const testing::Rgb expected = testing::sample_lut(table, {in[0], in[1], in[2]});
            const auto got = out.at(x, y);
            for (int c = 0; c < 3; ++c) {
                // The sampler weighs neighbours in steps of 1/256 of a grid step.
                EXPECT_NEAR(got[static_cast<std::size_t>(c)], expected[static_cast<std::size_t>(c)],
                            2e-3f);
            }
            // Alpha bypasses the table and is compared exactly.
            EXPECT_EQ(got[3], in[3]);
        }
    }
}

// The second run takes the first one's output as input. Two interpolated table lookups add up
// their errors, hence the wide tolerance of 0.01.
TEST_F(StreamTransformKernel, IntoAndBackOutOfTheWorkingSpaceReturnsTheFrame) {
    Image image = filled(5, 1, {0, 0, 0, 1});
    const float greys[5] = {0.2f, 0.3f, 0.4135f, 0.5f, 0.6f};
    for (std::uint64_t x = 0; x < 5; ++x) {
        image.set(x, 0, {greys[x], greys[x] + 0.01f, greys[x] - 0.01f, 1.0f});
    }
    for (const char* id : {"aces_cct_ap1", "dvr_wg_rec709", "dvr_wg_intermediate"}) {
        SCOPED_TRACE(id);
        const StreamSpace space = space_with_tables(id);
        const Image back = run(run(image, space, 1), space, 0);
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            EXPECT_NEAR(back.pixels[i], image.pixels[i], 1e-2f);
        }
    }
}

TEST_F(StreamTransformKernel, LinearAcesUsesTheAcescctTables) {
    Image linear = filled(2, 1, {0.18f, 0.18f, 0.18f, 1.0f});
    linear.set(1, 0, {0.5f, 0.3f, 0.1f, 1.0f});
    Image encoded = linear;
    for (std::size_t i = 0; i < encoded.pixels.size(); ++i) {
        if (i % 4 != 3) {
            // The logarithmic part of the ACEScct curve, which applies to linear values above
            // 0.0078125; the smallest here is 0.1. For 0.18 it gives (-2.474 + 9.72) / 17.52 =
            // 0.4136.
            encoded.pixels[i] = (std::log2(linear.pixels[i]) + 9.72f) / 17.52f;
        }
    }
    const Image from_linear = run(linear, space_with_tables("aces_linear"), 1);
    const Image from_cct = run(encoded, space_with_tables("aces_cct_ap1"), 1);
    for (std::size_t i = 0; i < linear.pixels.size(); ++i) {
        EXPECT_NEAR(from_linear.pixels[i], from_cct.pixels[i], 1e-5f);
    }
}

// The matrices are zero and would give black if applied, so the kernel has to leave them out.
// Going in, the exponent is 1 / 1.1111112 = 0.9, which takes 0.25 to 0.287; going out, the inverse
// power restores it. Clearing is_identity is what makes the transfer count.
TEST_F(StreamTransformKernel, PowerTransferWithoutMatricesKeepsThePicture) {
    StreamSpace space = default_stream_space();
    space.id = "apple_gamma";
    space.transform_func.is_identity = false;
    space.transform_func.forward_matrix.zeros();
    space.transform_func.inverse_matrix.zeros();
    space.transform_func.params.kind = 1;
    space.transform_func.params.values = {1.1111112f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    const Image image = filled(3, 2, {0.25f, 0.5f, 0.81f, 0.5f});
    const Image working = run(image, space, 1);
    EXPECT_NEAR(working.at(1, 1)[0], std::pow(0.25f, 0.9f), 1e-5f);
    EXPECT_NEAR(working.at(1, 1)[2], std::pow(0.81f, 0.9f), 1e-5f);
    EXPECT_EQ(working.at(1, 1)[3], 0.5f);
    const Image back = run(working, space, 0);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        EXPECT_NEAR(back.pixels[i], image.pixels[i], 1e-5f);
    }
}

TEST_F(StreamTransformKernel, KernelsOfOneSpaceShareOneCacheEntry) {
    const StreamSpace space = space_with_tables("cineon_print_log");
    // The shared cache outlives a test, so the growth is measured instead of the size. This space
    // must not be run in direction 1 by another test here, or its entry could exist already and
    // the count would not grow.
    const std::size_t before = StreamTransform::lut_cache().entries.size();
    const Image image = varied(4, 4);
    run(image, space, 1);
    run(image, space, 1);
    EXPECT_EQ(StreamTransform::lut_cache().entries.size(), before + 1);
}

}  // namespace
}  // namespace talvoren
