/*
 * Moves RGBA float data from a buffer into a 2D texture and back through two conversion kernels,
 * and checks both the stored texels and the floats that return. Each test uploads a buffer, fills
 * a blank texture from it, then reads that texture into a second buffer, so the second kernel sees
 * what the first one wrote. One test bounds the rounding error on an image; the other compares
 * bits against values converted on the CPU. Both run for a float and a half texture on each path
 * of the fixture.
 */
#include <cuda_fp16.h>
#include <cuda_runtime_api.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "talvoren/gpu/half_bits.h"

#include "src/platforms/cuda/function.h"
#include "src/platforms/cuda/memory_holder.h"
#include "src/platforms/cuda/texture_records.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

struct FormatCase {
    const char* name;
    TextureDesc::PixelFormat format;
};

// "kernel_buffer_to_texture" (0 buffer, 1 texture) and "kernel_texture_to_buffer" (0 texture,
// 1 buffer): RGBA float buffers to and from 2D textures of either float format.
class TextureBufferTest : public test::PathTest<FormatCase> {
  protected:
    // Both kernels take their source at index 0 and their destination at 1, so `texture_first`
    // picks the slot of each argument. The launch is sized from the texture in either direction.
    void run(const std::string& kernel, const Texture& texture,
             const std::shared_ptr<MemoryHolder>& buffer, bool texture_first) {
        Function function(stream, kernel, false, "");
        function.execute([&](CommandEncoder& encoder) {
            encoder.set(texture, texture_first ? 0 : 1);
            encoder.set(buffer, texture_first ? 1 : 0);
            return encoder_size_from_texture(texture);
        });
    }

    const void* stream = test::stream();
};

TEST_P(TextureBufferTest, RoundTripsThroughATexture) {
    constexpr int width = 23;
    constexpr int height = 17;
    test::Image image = test::ramp(width, height);
    test::put_non_finite_rows(image, 5);
    const std::size_t bytes = image.pixels.size() * sizeof(test::Rgba);
    const auto upload = MemoryHolder::Make(stream, image.pixels.data(), bytes, 1);
    const Texture texture = test::blank(width, height, test_case().format);
    run("kernel_buffer_to_texture", texture, upload, false);

    const auto download = MemoryHolder::Make(stream, nullptr, bytes, 1);
    run("kernel_texture_to_buffer", texture, download, true);
    test::Image back(width, height);
    // get_contents gives a true value on failure; stopping here keeps the comparisons below from
    // running on pixels that were never filled.
    ASSERT_FALSE(download->get_contents(back.pixels.data(), bytes));
    // Half storage keeps 11 significant bits (denormal halves a step of 2^-24); NaN and the
    // infinities stay.
    const bool half = texture->get_memory()->is_half();
    EXPECT_EQ(half, test_case().format == TextureDesc::rgba16_float);
    // Rounding to nearest errs by at most half a step. With 11 significant bits that is 2^-11 of
    // the value; among denormals, with a step of 2^-24, it is 2^-25.
    EXPECT_TRUE(test::images_match(
        image, back,
        half ? test::Tolerance{.absolute = 0x1p-25, .relative = 0x1p-11} : test::bit_exact));
    // Separates the two directions: the buffer read must agree exactly with the stored texels,
    // whatever the first conversion rounded.
    EXPECT_TRUE(test::images_match(back, test::download(texture), test::bit_exact));
}

// Random bits: NaNs of many payloads, infinities, denormals and both zeros among them.
std::vector<std::uint32_t> random_bits(std::size_t count) {
    // The fixed seed makes the bits the same on every run.
    std::mt19937 engine(41);
    std::vector<std::uint32_t> bits(count);
    for (std::uint32_t& b : bits) {
        b = static_cast<std::uint32_t>(engine());
    }
    const std::uint32_t specials[] = {0x7fc00001u, 0xffc12345u, 0x7f800001u, 0x80000000u,
                                      0x00000000u, 0x7f800000u, 0xff800000u, 0x00000001u,
                                      0x477fe000u, 0x477ff000u, 0xc7800000u, 0x33000001u};
    // The chosen patterns replace the first twelve random values; the minimum keeps the copy
    // inside a shorter vector.
    std::memcpy(bits.data(), specials, std::min(sizeof specials, count * 4));
    return bits;
}

// The texels of a 2D texture as stored.
std::vector<std::uint8_t> stored_texels(const Texture& texture) {
    // Bytes in one row. The destination pitch equals it, so the rows land without padding and the
    // vector can be compared whole.
    const std::size_t row = texture->get_length() / texture->get_height();
    std::vector<std::uint8_t> bytes(texture->get_length());
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a failed
    // copy the zeroed bytes are still returned.
    EXPECT_EQ(cudaMemcpy2DFromArray(bytes.data(), row, texture->get_memory()->get_contents(), 0, 0,
                                    row, texture->get_height(), cudaMemcpyDeviceToHost),
              cudaSuccess);
    return bytes;
}

// The buffer's floats as the texture stores them, and what reading the texture gives back:
// floats as they are; halves rounded (past the half range to its largest value) and widened.
struct Reference {
    std::vector<std::uint8_t> texels;
    std::vector<std::uint32_t> read_back;
};

Reference reference(const std::vector<std::uint32_t>& bits, bool half) {
    Reference r;
    if (!half) {
        r.texels.resize(bits.size() * 4);
        // No arithmetic touches the bits here, so NaN payloads must survive.
        std::memcpy(r.texels.data(), bits.data(), r.texels.size());
        r.read_back = bits;
        return r;
    }
    r.texels.resize(bits.size() * 2);
    r.read_back.resize(bits.size());
    for (std::size_t i = 0; i < bits.size(); ++i) {
        float value = 0.0f;
        std::memcpy(&value, &bits[i], 4);
        const unsigned short h = gpu::half_bits_saturated(value);
        // Each channel takes two bytes: channel 3 lands at bytes 6 and 7. memcpy moves the bits
        // without reading one type through another.
        std::memcpy(&r.texels[2 * i], &h, 2);
        const float widened = __half2float(__ushort_as_half(h));
        std::memcpy(&r.read_back[i], &widened, 4);
    }
    return r;
}

// Both ways and on both paths, bit for bit as the per-texel conversions give them.
TEST_P(TextureBufferTest, ConvertsEveryBitPatternAsEachTexelDoes) {
    // The first width is a multiple of 16; the other three sides are odd.
    for (const test::Extent extent : {test::Extent{48, 33}, test::Extent{37, 23}}) {
        const std::size_t channels = static_cast<std::size_t>(extent.width) * extent.height * 4;
        const std::vector<std::uint32_t> bits = random_bits(channels);
        const std::size_t bytes = channels * 4;
        const auto upload = MemoryHolder::Make(stream, bits.data(), bytes, 1);
        const Texture texture = test::blank(extent.width, extent.height, test_case().format);
        const bool half = texture->get_memory()->is_half();
        run("kernel_buffer_to_texture", texture, upload, false);
        const auto download = MemoryHolder::Make(stream, nullptr, bytes, 1);
        run("kernel_texture_to_buffer", texture, download, true);
        std::vector<std::uint32_t> back(channels);
        ASSERT_FALSE(download->get_contents(back.data(), bytes));

        const Reference expected = reference(bits, half);
        EXPECT_EQ(stored_texels(texture), expected.texels)
            << extent.width << " x " << extent.height;
        // Compared as integers, because NaN never equals itself as a float.
        EXPECT_EQ(back, expected.read_back) << extent.width << " x " << extent.height;
    }
}

INSTANTIATE_TEST_SUITE_P(
    FloatFormats, TextureBufferTest,
    test::on_both_paths(::testing::Values(FormatCase{"float", TextureDesc::rgba32_float},
                                          FormatCase{"half", TextureDesc::rgba16_float})),
    test::path_test_name);

}  // namespace
}  // namespace talvoren
