/*
 * Copies textures with PassKernel and checks what arrives, first as downloaded floats and then as
 * the stored bytes. At equal extents the copy must keep every value, apart from half NaNs, which
 * all become one pattern. For a destination of half the size, the filtered read must give the mean
 * of each 2 x 2 block. Results of the block path and the per-pixel path must agree to the bit,
 * also in the cases where no reference is compared. The byte helpers go round upload() and
 * download(), so that no conversion hides a changed bit.
 */
#include "kernels/core/pass_kernel.h"

#include <cuda_runtime_api.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "src/platforms/cuda/texture_records.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

class PassKernelTest : public test::PathTest<> {};

TEST_P(PassKernelTest, CopiesEveryTexelUnchanged) {
    for (const test::Extent extent : test::odd_extents) {
        test::Image image = test::ramp(extent.width, extent.height);
        if (extent.height >= 3) {
            test::put_non_finite_rows(image, 0);
        }
        // Negative zero equals zero in an ordinary float comparison, so only the bitwise one
        // notices a lost sign. It sits in the last row, whatever the extent.
        image.at(0, extent.height - 1).g = -0.0f;
        const Texture destination = test::blank(extent.width, extent.height);
        PassKernel(test::stream(), test::upload(image), destination, false, "").process();
        EXPECT_TRUE(test::images_match(image, test::download(destination), test::bit_exact))
            << extent.width << " x " << extent.height;
    }
}

TEST_P(PassKernelTest, CopiesHalfStoredTexelsUnchanged) {
    // Uploading to halves already rounds the ramp, so the copy is compared with the downloaded
    // source and not with the original floats.
    const Texture source = test::upload(test::ramp(19, 7), TextureDesc::rgba16_float);
    const Texture destination = test::blank(19, 7, TextureDesc::rgba16_float);
    // Without this check, a source stored as floats would pass and leave the half case untested.
    ASSERT_TRUE(source->get_memory()->is_half());
    PassKernel(test::stream(), source, destination, false, "").process();
    EXPECT_TRUE(
        test::images_match(test::download(source), test::download(destination), test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(Paths, PassKernelTest, test::both_paths, test::path_test_name);

// The texels of a 2D texture as stored: 16 bytes each for floats, 8 for halves.
std::vector<std::uint8_t> stored_texels(const Texture& texture) {
    // Bytes of one row, taken as the total over the height: a 19 x 7 half texture has 19 x 8 =
    // 152. The same number serves as pitch and as width of the copy, so the rows lie packed in the
    // vector.
    const std::size_t row = texture->get_length() / texture->get_height();
    std::vector<std::uint8_t> bytes(texture->get_length());
    // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_EQ(cudaMemcpy2DFromArray(bytes.data(), row, texture->get_memory()->get_contents(), 0, 0,
                                    row, texture->get_height(), cudaMemcpyDeviceToHost),
              cudaSuccess);
    return bytes;
}

void store_texels(const Texture& texture, const std::vector<std::uint8_t>& bytes) {
    const std::size_t row = texture->get_length() / texture->get_height();
    // The copy below reads a full row for each line of the texture, so a shorter vector would be
    // read past its end.
    ASSERT_EQ(bytes.size(), texture->get_length());
    ASSERT_EQ(cudaMemcpy2DToArray(texture->get_memory()->get_contents(), 0, 0, bytes.data(), row,
                                  row, texture->get_height(), cudaMemcpyHostToDevice),
              cudaSuccess);
}

// Random bits in every channel, which for floats and halves alike hold NaNs of many payloads,
// infinities, denormals and both zeros; the first texels get such values for certain.
std::vector<std::uint8_t> random_texels(std::size_t bytes, bool half) {
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 engine(29);
    std::vector<std::uint8_t> texels(bytes);
    for (std::uint8_t& b : texels) {
        b = static_cast<std::uint8_t>(engine());
    }
    const std::vector<std::uint32_t> floats{0x7fc00001u, 0xffc12345u, 0x7f800001u, 0x80000000u,
                                            0x00000000u, 0x7f800000u, 0xff800000u, 0x00000001u};
    const std::vector<std::uint16_t> halves{0x7e01u, 0xfe00u, 0x7c01u, 0xffffu,
                                            0x8000u, 0x7c00u, 0xfc00u, 0x0001u};
    if (half) {
        // Eight halves are 16 bytes, or two texels. The limit matters for the floats below: their
        // eight values need 32 bytes, while a 1 x 1 float texture has 16 and takes just the first
        // four.
        std::memcpy(texels.data(), halves.data(), std::min(bytes, halves.size() * 2));
    } else {
        std::memcpy(texels.data(), floats.data(), std::min(bytes, floats.size() * 4));
    }
    return texels;
}

// What a read and a write of each texel make of it: floats keep their bits; a half NaN becomes
// the canonical one.
std::vector<std::uint8_t> copied(std::vector<std::uint8_t> texels, bool half) {
    if (half) {
        for (std::size_t i = 0; i + 1 < texels.size(); i += 2) {
            std::uint16_t h = 0;
            std::memcpy(&h, &texels[i], 2);
            // Without its sign bit, a half above 0x7c00 is a NaN, and 0x7c00 itself is infinity.
            // So 0xfe00 becomes 0x7e00, which is greater, and is replaced by 0x7fff, sign
            // included; 0xfc00 becomes 0x7c00 and stays as it was.
            if ((h & 0x7fffu) > 0x7c00u) {
                h = 0x7fffu;
            }
            std::memcpy(&texels[i], &h, 2);
        }
    }
    return texels;
}

class PassKernelStorage : public test::KernelTest {};

// On the cpu's block path the copy goes by rows; both paths give the per-texel copy's bits.
TEST_F(PassKernelStorage, SameExtentAndStorageCopiesTheTexelsBitForBit) {
    for (const TextureDesc::PixelFormat format :
         {TextureDesc::rgba32_float, TextureDesc::rgba16_float}) {
        const bool half = format == TextureDesc::rgba16_float;
        // With 16 x 16 blocks, 48 x 33 is three whole blocks across and a single row more than two
        // down.
        for (const test::Extent extent :
             {test::odd_extents[0], test::odd_extents[1], test::odd_extents[2],
              test::odd_extents[3], test::Extent{48, 33}}) {
            const Texture source = test::blank(extent.width, extent.height, format);
            ASSERT_EQ(source->get_memory()->is_half(), half);
            const std::vector<std::uint8_t> texels = random_texels(source->get_length(), half);
            store_texels(source, texels);
            for (const test::Path path : {test::Path::block, test::Path::per_pixel}) {
                test::use_path(path);
                // Each path gets its own blank destination; with a shared one, a path that wrote
                // nothing would pass on the other's result.
                const Texture destination = test::blank(extent.width, extent.height, format);
                PassKernel(test::stream(), source, destination, false, "").process();
                EXPECT_EQ(stored_texels(destination), copied(texels, half))
                    << (half ? "halves " : "floats ") << extent.width << " x " << extent.height
                    << ", " << test::path_name(path);
            }
        }
    }
}

// A half-size destination of an even source: each pixel centre falls between four source
// texels, whose mean the filtered read gives. Odd extents and infinities (whose interpolation is
// NaN) are compared between the paths alone.
struct ReductionCase {
    const char* name;
    test::Image source;
    TextureDesc::PixelFormat format;  // the destination's
    bool means = true;
};

// Takes its image by value and returns it, so that the in-place edit can be used inside the list
// of cases.
test::Image with_non_finite_rows(test::Image image, int first) {
    test::put_non_finite_rows(image, first);
    return image;
}

// Plain reference: the mean of each 2 x 2 block.
test::Image block_means(const test::Image& source) {
    // Rounds up, so an odd extent keeps its last texel: 70 and 69 columns both give 35.
    test::Image mean((source.width + 1) / 2, (source.height + 1) / 2);
    for (int y = 0; y < mean.height; ++y) {
        for (int x = 0; x < mean.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                double sum = 0.0;
                for (int j = 0; j < 2; ++j) {
                    for (int i = 0; i < 2; ++i) {
                        // For odd extents the last block reaches past the edge and repeats the
                        // edge texel: with 69 columns, x = 34 asks for 68 and 69, and 69 becomes
                        // 68.
                        sum += source.at(std::min(2 * x + i, source.width - 1),
                                         std::min(2 * y + j, source.height - 1))[c];
                    }
                }
                mean.at(x, y)[c] = static_cast<float>(sum / 4.0);
            }
        }
    }
    return mean;
}

class PassKernelReduction : public test::KernelTest,
                            public testing::WithParamInterface<ReductionCase> {};

TEST_P(PassKernelReduction, HalfSizeDestinationAveragesEachBlock) {
    const ReductionCase& c = GetParam();
    // Needed even if the case compares no means, because the destination takes its size from it.
    const test::Image expected = block_means(c.source);
    // The lambda runs once for each path and uploads and allocates anew each time, so the runs
    // share no texture.
    const test::PathImages images = test::render_both_paths([&] {
        const Texture destination = test::blank(expected.width, expected.height, c.format);
        PassKernel(test::stream(), test::upload(c.source), destination, false, "").process();
        return test::download(destination);
    });
    // A half-stored destination rounds to 11 bits.
    const test::Tolerance tolerance{
        .absolute = 1e-5, .relative = c.format == TextureDesc::rgba16_float ? 1.0 / 2048 : 0.0};
    if (c.means) {
        EXPECT_TRUE(test::images_match(expected, images.block, tolerance));
        EXPECT_TRUE(test::images_match(expected, images.per_pixel, tolerance));
    }
    // No tolerance here: a difference small enough for the checks above still fails.
    EXPECT_TRUE(test::images_match(images.block, images.per_pixel, test::bit_exact));
}

// The lambda at the end makes the case's name part of the test's name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, PassKernelReduction,
    testing::Values(ReductionCase{"small", test::ramp(8, 6), TextureDesc::rgba32_float},
                    // Several blocks, into the half-stored working textures, odd extents.
                    ReductionCase{"blocks", test::ramp(70, 46), TextureDesc::rgba32_float},
                    ReductionCase{"into_half", test::ramp(70, 46), TextureDesc::rgba16_float},
                    ReductionCase{"odd", test::ramp(69, 45), TextureDesc::rgba32_float, false},
                    ReductionCase{"odd_into_half", test::ramp(69, 45), TextureDesc::rgba16_float,
                                  false},
                    ReductionCase{"non_finite_rows", with_non_finite_rows(test::ramp(70, 46), 20),
                                  TextureDesc::rgba32_float, false}),
    [](const testing::TestParamInfo<ReductionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvoren
