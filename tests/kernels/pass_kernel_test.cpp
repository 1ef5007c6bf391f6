/*
 * Checks the pass kernel in its two uses: a copy at equal size, which must keep the bits of full
 * and half float texels, and a reduction to half size, which must average blocks of 2 by 2.
 */
#include "kernels/pass_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/texture_records.h"
#include "tests/gpu/gpu_test_support.h"
#include "tests/kernels/kernel_test_support.h"

namespace talvoren {
namespace {

class PassKernelTest : public testing::Test {
  protected:
    // The reset comes first so that the devices and the stream are set up on a fresh cudacpu; the
    // stream is taken last, once the test devices are in use.
    void SetUp() override {
        cudacpu::testing::reset();
        test::use_test_devices();
        stream = test::test_stream();
    }

    const void* stream = nullptr;
};

// Float comparison would fail on an unchanged NaN and would accept 0 in place of -0, so copies are
// compared as integers.
std::vector<std::uint32_t> bits_of(const std::vector<float>& values) {
    std::vector<std::uint32_t> bits(values.size());
    std::memcpy(bits.data(), values.data(), values.size() * sizeof(float));
    return bits;
}

TEST_F(PassKernelTest, CopiesEveryTexelUnchanged) {
    std::vector<float> pixels = test::ramp(37, 21);
    // With four floats per pixel, indices 0, 5, 10 and 15 are the red of pixel 0, green of pixel
    // 1, blue of pixel 2 and alpha of pixel 3, so each channel carries one special value.
    pixels[0] = std::numeric_limits<float>::quiet_NaN();
    pixels[5] = std::numeric_limits<float>::infinity();
    pixels[10] = -std::numeric_limits<float>::infinity();
    pixels[15] = -0.0f;
    const Texture source = test::make_texture(stream, 37, 21, pixels);
    const Texture destination = test::make_texture(stream, 37, 21);
    PassKernel(stream, source, destination, false, "").process();
    EXPECT_EQ(bits_of(test::texels_of(destination)), bits_of(pixels));
}

TEST_F(PassKernelTest, CopiesHalfStoredTexelsUnchanged) {
    const Texture source =
        test::make_texture(stream, 19, 7, test::ramp(19, 7), TextureDesc::rgba16_float);
    const Texture destination = test::make_texture(stream, 19, 7, TextureDesc::rgba16_float);
    // Without half storage this would only repeat the full float copy, so the test stops here.
    ASSERT_TRUE(source->get_memory()->is_half());
    PassKernel(stream, source, destination, false, "").process();
    // Compared with the source as read back, not with the ramp, because storing the ramp as half
    // floats may already have rounded it.
    EXPECT_EQ(bits_of(test::texels_of(destination)), bits_of(test::texels_of(source)));
}

TEST_F(PassKernelTest, HalfSizeDestinationAveragesEachBlock) {
    constexpr std::uint64_t w = 8;
    constexpr std::uint64_t h = 6;
    const std::vector<float> pixels = test::ramp(w, h);
    const Texture source = test::make_texture(stream, w, h, pixels);
    const Texture destination = test::make_texture(stream, w / 2, h / 2);
    PassKernel(stream, source, destination, false, "").process();
    const std::vector<float> result = test::texels_of(destination);
    for (std::uint64_t y = 0; y < h / 2; ++y) {
        for (std::uint64_t x = 0; x < w / 2; ++x) {
            for (std::uint64_t c = 0; c < 4; ++c) {
                // Reads channel c of a source pixel. Destination pixel (1, 0) averages source
                // pixels (2, 0), (3, 0), (2, 1) and (3, 1).
                const auto at = [&](std::uint64_t sx, std::uint64_t sy) {
                    return pixels[(sy * w + sx) * 4 + c];
                };
                const float mean = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                    at(2 * x + 1, 2 * y + 1)) /
                                   4.0f;
                EXPECT_NEAR(result[(y * (w / 2) + x) * 4 + c], mean, 1e-5f);
            }
        }
    }
}

}  // namespace
}  // namespace talvoren
