// The NaN fill of fresh device memory: with the switch on, what no one wrote reads as NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/cudacpu/test_support.h"

namespace {

using talvoren::test::DeviceBuffer;
using talvoren::test::launch;

constexpr std::size_t mib = std::size_t{1} << 20;

class NanFill : public ::testing::Test {
  protected:
    void SetUp() override {
        cudacpu::testing::reset();
        cudacpu::testing::set_nan_fill(true);
    }
    void TearDown() override { cudacpu::testing::reset(); }
};

bool all_bytes_ff(const std::vector<unsigned char>& bytes) {
    for (const unsigned char b : bytes) {
        if (b != 0xff) {
            return false;
        }
    }
    return true;
}

// What a kernel forgetting to fill its temporary gets: NaN in every output, where the same
// kernel over a written temporary gives the sum.
TEST_F(NanFill, KernelReadingAnUnwrittenTemporaryGivesNan) {
    constexpr int n = 300;
    DeviceBuffer<float> source(std::vector<float>(n, 1.5f));
    DeviceBuffer<float> out(std::vector<float>(n, 0.0f));
    float* temporary = nullptr;
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&temporary), n * sizeof(float)), cudaSuccess);
    int count = n;
    ASSERT_EQ(launch("kernel_test_sum", dim3(5), dim3(64), source.pointer(), temporary,
                     out.pointer(), count),
              CUDA_SUCCESS);
    for (const float value : out.read()) {
        ASSERT_TRUE(std::isnan(value));
    }

    const std::vector<float> written(n, 0.25f);
    ASSERT_EQ(cudaMemcpy(temporary, written.data(), n * sizeof(float), cudaMemcpyHostToDevice),
              cudaSuccess);
    ASSERT_EQ(launch("kernel_test_sum", dim3(5), dim3(64), source.pointer(), temporary,
                     out.pointer(), count),
              CUDA_SUCCESS);
    EXPECT_EQ(out.read(), std::vector<float>(n, 1.75f));
    ASSERT_EQ(cudaFree(temporary), cudaSuccess);
}

// Small blocks, large ones the kernel maps, and a large one freed with data in it and taken
// again from the cache of released blocks: each comes back filled, never with old contents.
TEST_F(NanFill, FreshAndReusedLinearMemoryIsFilled) {
    for (const std::size_t bytes : {std::size_t{1000}, 3 * mib + 256}) {
        const std::vector<unsigned char> old(bytes, 0x12);
        void* first = nullptr;
        ASSERT_EQ(cudaMalloc(&first, bytes), cudaSuccess);
        std::vector<unsigned char> read(bytes);
        ASSERT_EQ(cudaMemcpy(read.data(), first, bytes, cudaMemcpyDeviceToHost), cudaSuccess);
        EXPECT_TRUE(all_bytes_ff(read)) << bytes << " bytes, fresh";
        ASSERT_EQ(cudaMemcpy(first, old.data(), bytes, cudaMemcpyHostToDevice), cudaSuccess);
        ASSERT_EQ(cudaFree(first), cudaSuccess);

        void* second = nullptr;
        ASSERT_EQ(cudaMalloc(&second, bytes), cudaSuccess);
        ASSERT_EQ(cudaMemcpy(read.data(), second, bytes, cudaMemcpyDeviceToHost), cudaSuccess);
        EXPECT_TRUE(all_bytes_ff(read)) << bytes << " bytes, allocated again";
        ASSERT_EQ(cudaFree(second), cudaSuccess);
    }
}

TEST_F(NanFill, ArraysReadAsNanHalvesAndFloats) {
    struct Case {
        int bits;
        cudaChannelFormatKind kind;
    };
    for (const Case c :
         {Case{32, cudaChannelFormatKindFloat}, Case{16, cudaChannelFormatKindFloat}}) {
        const cudaChannelFormatDesc format =
            cudaCreateChannelDesc(c.bits, c.bits, c.bits, c.bits, c.kind);
        constexpr std::size_t width = 300;
        constexpr std::size_t height = 1000;  // past a mebibyte in either format
        cudaArray_t array = nullptr;
        ASSERT_EQ(cudaMallocArray(&array, &format, width, height, cudaArraySurfaceLoadStore),
                  cudaSuccess);
        const std::size_t row = width * 4 * static_cast<std::size_t>(c.bits / 8);
        std::vector<unsigned char> texels(row * height);
        ASSERT_EQ(cudaMemcpy2DFromArray(texels.data(), row, array, 0, 0, row, height,
                                        cudaMemcpyDeviceToHost),
                  cudaSuccess);
        for (std::size_t i = 0; i < texels.size(); i += c.bits / 8) {
            if (c.bits == 32) {
                float value = 0.0f;
                std::memcpy(&value, &texels[i], sizeof value);
                ASSERT_TRUE(std::isnan(value)) << i;
            } else {
                std::uint16_t half = 0;
                std::memcpy(&half, &texels[i], sizeof half);
                // Exponent all ones and a mantissa: a half NaN.
                ASSERT_TRUE((half & 0x7c00u) == 0x7c00u && (half & 0x03ffu) != 0) << i;
            }
        }
        ASSERT_EQ(cudaFreeArray(array), cudaSuccess);
    }
}

}  // namespace
