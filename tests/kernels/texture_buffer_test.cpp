/*
 * Sends an RGBA float ramp from a buffer into a texture and back through the two conversion
 * kernels, then compares it with the original. The fixture prepares the simulated device and a
 * stream, and run() launches either kernel by name. The test is repeated for full and half float
 * textures, which differ in the error allowed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/function.h"
#include "src/platforms/cuda/memory_holder.h"
#include "src/platforms/cuda/texture_records.h"
#include "tests/gpu/gpu_test_support.h"
#include "tests/kernels/kernel_test_support.h"

namespace talvoren {
namespace {

// "kernel_buffer_to_texture" (0 buffer, 1 texture) and "kernel_texture_to_buffer" (0 texture,
// 1 buffer): RGBA float buffers to and from 2D textures of either float format.
class TextureBufferTest : public testing::TestWithParam<TextureDesc::PixelFormat> {
  protected:
    void SetUp() override {
        // The reset comes first so that the devices and the stream are set up on a fresh state.
        cudacpu::testing::reset();
        test::use_test_devices();
        stream = test::test_stream();
    }

    // The two kernels take their arguments in opposite order, so texture_first decides which index
    // each one gets. The launch size comes from the texture in both directions.
    void run(const std::string& kernel, const Texture& texture,
             const std::shared_ptr<MemoryHolder>& buffer, bool texture_first) {
        Function function(stream, kernel, false, "");
        function.execute([&](CommandEncoder& encoder) {
            encoder.set(texture, texture_first ? 0 : 1);
            encoder.set(buffer, texture_first ? 1 : 0);
            return encoder_size_from_texture(texture);
        });
    }

    const void* stream = nullptr;
};

TEST_P(TextureBufferTest, RoundTripsThroughATexture) {
    // Two different odd sizes let swapped dimensions or a wrong row stride show up.
    constexpr std::uint64_t width = 23;
    constexpr std::uint64_t height = 17;
    const std::vector<float> pixels = test::ramp(width, height);
    const std::size_t bytes = pixels.size() * sizeof(float);
    const auto upload = MemoryHolder::Make(stream, pixels.data(), bytes, 1);
    const Texture texture = test::make_texture(stream, width, height, GetParam());
    run("kernel_buffer_to_texture", texture, upload, false);

    // With no source pointer this only allocates; the contents come from the kernel launched next.
    const auto download = MemoryHolder::Make(stream, nullptr, bytes, 1);
    run("kernel_texture_to_buffer", texture, download, true);
    std::vector<float> back(pixels.size());
    // get_contents() returns a value that tests true on failure, hence ASSERT_FALSE.
    ASSERT_FALSE(download->get_contents(back.data(), bytes));
    // Half storage keeps 11 significant bits.
    const bool half = texture->get_memory()->is_half();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Rounding to 11 significant bits errs by at most the value times 2 to the power -11: for
        // 0.5 that is about 0.00024. Full float gets a tolerance of 0, so it must come back
        // exactly.
        ASSERT_NEAR(back[i], pixels[i], half ? std::fabs(pixels[i]) * 0x1p-11f : 0.0f) << i;
    }
    EXPECT_EQ(test::texels_of(texture).size(), pixels.size());
}

INSTANTIATE_TEST_SUITE_P(FloatFormats, TextureBufferTest,
                         testing::Values(TextureDesc::rgba32_float, TextureDesc::rgba16_float));

}  // namespace
}  // namespace talvoren
