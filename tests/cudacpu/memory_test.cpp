// Device memory: the budget, memory information, address ranges and checked copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/cudacpu/test_support.h"

namespace {

using cudacpu::testing::Call;

// Typed as size_t so that the products with it are computed in that width.
constexpr std::size_t mib = std::size_t{1} << 20;

// Gives each test exactly 4 MiB to allocate, whatever was already in use when it began. Tests
// therefore compare against baseline_ plus their own allocations and never against absolute
// numbers.
class Memory : public ::testing::Test {
  protected:
    void SetUp() override {
        cudacpu::testing::reset();
        cudacpu::testing::set_nan_fill(true);
        // Has to be read before the budget is set, because the budget is this amount plus 4 MiB.
        baseline_ = cudacpu::testing::memory_in_use();
        cudacpu::testing::set_memory_budget(baseline_ + 4 * mib);
        // Reading the last error also clears it, so an error left by an earlier call cannot be
        // mistaken for one caused by the test.
        cudaGetLastError();
    }
    void TearDown() override { cudacpu::testing::reset(); }

    std::size_t baseline_ = 0;
};

// Tests the limit to the byte: with 3 MiB taken, 1 MiB + 1 is refused and 1 MiB still fits.
TEST_F(Memory, AllocationPastTheBudgetFails) {
    void* first = nullptr;
    ASSERT_EQ(cudaMalloc(&first, 3 * mib), cudaSuccess);
    void* second = nullptr;
    EXPECT_EQ(cudaMalloc(&second, mib + 1), cudaErrorMemoryAllocation);
    // A refused allocation leaves the caller's pointer as it was.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(cudaGetLastError(), cudaErrorMemoryAllocation);
    // The first query returned the error and cleared it, so the second finds none.
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    ASSERT_EQ(cudaMalloc(&second, mib), cudaSuccess);
    // The refused request added nothing to the amount in use.
    EXPECT_EQ(cudacpu::testing::memory_in_use(), baseline_ + 4 * mib);
    ASSERT_EQ(cudaFree(first), cudaSuccess);
    ASSERT_EQ(cudaFree(second), cudaSuccess);
    EXPECT_EQ(cudacpu::testing::memory_in_use(), baseline_);
}

TEST_F(Memory, ArraysCountAgainstTheBudget) {
    const cudaChannelFormatDesc format =
        cudaCreateChannelDesc(32, 32, 32, 32, cudaChannelFormatKindFloat);
    cudaArray_t array = nullptr;
    // 512 x 512 float4 texels are 4 MiB, exactly the budget; one more row is too much.
    EXPECT_EQ(cudaMallocArray(&array, &format, 512, 513, cudaArraySurfaceLoadStore),
              cudaErrorMemoryAllocation);
    // This can only succeed if the refused array above did not keep any of the budget.
    ASSERT_EQ(cudaMallocArray(&array, &format, 512, 512, cudaArraySurfaceLoadStore), cudaSuccess);
    std::size_t free_bytes = 0;
    std::size_t total_bytes = 0;
    ASSERT_EQ(cudaMemGetInfo(&free_bytes, &total_bytes), cudaSuccess);
    // The total is the whole budget, including what was in use before the test; only the free
    // figure leaves that out.
    EXPECT_EQ(total_bytes, baseline_ + 4 * mib);
    EXPECT_EQ(free_bytes, 0u);
    ASSERT_EQ(cudaFreeArray(array), cudaSuccess);
    ASSERT_EQ(cudaMemGetInfo(&free_bytes, &total_bytes), cudaSuccess);
    EXPECT_EQ(free_bytes, 4 * mib);
    // The handle is dead after the first free, and a second free is reported as an error and not
    // carried out.
    EXPECT_EQ(cudaFreeArray(array), cudaErrorInvalidResourceHandle);
}

TEST_F(Memory, DevicePropertiesReportTheBudget) {
    cudaDeviceProp properties{};
    ASSERT_EQ(cudaGetDeviceProperties(&properties, 0), cudaSuccess);
    EXPECT_EQ(properties.totalGlobalMem, baseline_ + 4 * mib);
}

TEST_F(Memory, AddressRangeOfInteriorPointers) {
    char* block = nullptr;
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&block), 1000), cudaSuccess);
    // The first, second and last byte of the block. Each must give the start of the block and the
    // 1000 bytes asked for, not a size rounded up for alignment.
    for (const std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{999}}) {
        CUdeviceptr base = 0;
        std::size_t size = 0;
        ASSERT_EQ(cuMemGetAddressRange(&base, &size, reinterpret_cast<CUdeviceptr>(block + offset)),
                  CUDA_SUCCESS);
        EXPECT_EQ(base, reinterpret_cast<CUdeviceptr>(block));
        EXPECT_EQ(size, 1000u);
    }
    CUdeviceptr base = 0;
    std::size_t size = 0;
    int host = 0;
    // An address on the host's stack belongs to no device allocation.
    EXPECT_EQ(cuMemGetAddressRange(&base, &size, reinterpret_cast<CUdeviceptr>(&host)),
              CUDA_ERROR_NOT_FOUND);
    ASSERT_EQ(cudaFree(block), cudaSuccess);
    // After the free the pointer serves only as a number to look up, and its range must be gone.
    EXPECT_EQ(cuMemGetAddressRange(&base, &size, reinterpret_cast<CUdeviceptr>(block)),
              CUDA_ERROR_NOT_FOUND);
    EXPECT_EQ(cudaFree(block), cudaErrorInvalidDevicePointer);
}

TEST_F(Memory, CopiesStayInsideTheirAllocation) {
    std::uint8_t* block = nullptr;
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&block), 64), cudaSuccess);
    std::vector<std::uint8_t> host(128, 7);
    EXPECT_EQ(cudaMemcpy(block, host.data(), 65, cudaMemcpyHostToDevice), cudaErrorInvalidValue);
    // The start lies inside the block, but 32 + 33 = 65 passes its end: the limit counts from the
    // pointer given, not from the base.
    EXPECT_EQ(cudaMemcpy(host.data(), block + 32, 33, cudaMemcpyDeviceToHost),
              cudaErrorInvalidValue);
    // The size fits here; what is refused is a host source under a kind that calls for device
    // memory on both sides.
    EXPECT_EQ(cudaMemcpy(block, host.data(), 64, cudaMemcpyDeviceToDevice), cudaErrorInvalidValue);
    // Fills only the upper half, so the lower half still shows what the allocation was filled
    // with.
    ASSERT_EQ(cudaMemcpy(block + 32, host.data(), 32, cudaMemcpyHostToDevice), cudaSuccess);
    // Starts as 1, which is neither the fill byte nor the 7 that was copied, so a copy that did
    // nothing would be noticed.
    std::vector<std::uint8_t> back(64, 1);
    // With the default kind the direction is worked out from the pointers.
    ASSERT_EQ(cudaMemcpyAsync(back.data(), block, 64, cudaMemcpyDefault, nullptr), cudaSuccess);
    EXPECT_EQ(back[31], 0xff);  // never written: the NaN fill
    EXPECT_EQ(back[32], 7);
    // Setting memory is held to the same bounds as copying.
    EXPECT_EQ(cudaMemset(block, 0, 65), cudaErrorInvalidValue);
    cudaFree(block);
}

// The upload layout of half-stored textures: host rows of 16 bytes per texel, 8 copied.
TEST_F(Memory, PitchedUploadIntoAnArrayAndBack) {
    const cudaChannelFormatDesc half4 =
        cudaCreateChannelDesc(16, 16, 16, 16, cudaChannelFormatKindUnsigned);
    cudaArray_t array = nullptr;
    ASSERT_EQ(cudaMallocArray(&array, &half4, 2, 2, cudaArraySurfaceLoadStore), cudaSuccess);
    // Eight 16-bit values per texel are the 16 host bytes, of which the array stores 8.
    std::vector<std::uint16_t> host(2 * 2 * 8);
    for (std::size_t i = 0; i < host.size(); ++i) {
        host[i] = static_cast<std::uint16_t>(i);
    }
    // The source pitch is 32 bytes and the width copied is 16, so each row takes the first half of
    // its host row and skips the rest.
    ASSERT_EQ(cudaMemcpy2DToArrayAsync(array, 0, 0, host.data(), 2 * 16, 2 * 8, 2,
                                       cudaMemcpyHostToDevice, nullptr),
              cudaSuccess);
    std::vector<std::uint16_t> packed(2 * 2 * 4);
    ASSERT_EQ(
        cudaMemcpy2DFromArray(packed.data(), 2 * 8, array, 0, 0, 2 * 8, 2, cudaMemcpyDeviceToHost),
        cudaSuccess);
    // Row 0 is host elements 0..7, row 1 starts 16 elements (32 bytes) later.
    EXPECT_EQ(packed,
              (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23}));
    EXPECT_EQ(cudaMemcpy2DFromArray(packed.data(), 8, array, 8, 0, 16, 1, cudaMemcpyDeviceToHost),
              cudaErrorInvalidValue);
    // Starting at row 1, two rows would reach row 2, and the array has only rows 0 and 1.
    EXPECT_EQ(cudaMemcpy2DFromArray(packed.data(), 16, array, 0, 1, 16, 2, cudaMemcpyDeviceToHost),
              cudaErrorInvalidValue);
    cudaFreeArray(array);
}

// Goes from device memory into the array and back to the host, with values equal to their linear
// index, so a wrong pitch or slice step would return another number.
TEST_F(Memory, ThreeDimensionalCopiesBetweenDeviceMemoryAndArrays) {
    const cudaChannelFormatDesc format =
        cudaCreateChannelDesc(32, 0, 0, 0, cudaChannelFormatKindFloat);
    cudaArray_t array = nullptr;
    ASSERT_EQ(cudaMalloc3DArray(&array, &format, cudaExtent{3, 2, 2}, cudaArraySurfaceLoadStore),
              cudaSuccess);
    std::vector<float> values(12);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<float>(i);
    }
    float* device = nullptr;
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&device), 12 * sizeof(float)), cudaSuccess);
    ASSERT_EQ(cudaMemcpy(device, values.data(), 12 * sizeof(float), cudaMemcpyHostToDevice),
              cudaSuccess);
    cudaMemcpy3DParms up{};
    // The pitch is 12 bytes and a slice has 2 rows, so the next slice starts 24 bytes on.
    up.srcPtr = cudaPitchedPtr{device, 3 * sizeof(float), 3 * sizeof(float), 2};
    up.dstArray = array;
    // With an array taking part, the extent's width counts texels, not bytes: 3 here and not 12.
    up.extent = cudaExtent{3, 2, 2};
    up.kind = cudaMemcpyDeviceToDevice;
    ASSERT_EQ(cudaMemcpy3DAsync(&up, nullptr), cudaSuccess);
    // Read back the texel at (1, 1, 1) alone: index 1 + 3 + 6 = 10.
    float one = 0;
    cudaMemcpy3DParms down{};
    down.srcArray = array;
    down.srcPos = cudaPos{1, 1, 1};
    down.dstPtr = cudaPitchedPtr{&one, sizeof(float), 1, 1};
    down.extent = cudaExtent{1, 1, 1};
    down.kind = cudaMemcpyDeviceToHost;
    ASSERT_EQ(cudaMemcpy3D(&down), cudaSuccess);
    EXPECT_EQ(one, 10.0f);
    // The depth is 2, so z = 2 is the first slice past the end.
    down.srcPos = cudaPos{1, 1, 2};
    EXPECT_EQ(cudaMemcpy3D(&down), cudaErrorInvalidValue);
    // Three slices are more than the array holds, and would also need 72 bytes from a source of
    // 48.
    up.extent = cudaExtent{3, 2, 3};
    EXPECT_EQ(cudaMemcpy3D(&up), cudaErrorInvalidValue);
    cudaFree(device);
    cudaFreeArray(array);
}

TEST_F(Memory, ArrayShapesTheDeviceCannotHold) {
    cudaArray_t array = nullptr;
    const cudaChannelFormatDesc three =
        cudaCreateChannelDesc(32, 32, 32, 0, cudaChannelFormatKindFloat);
    // Arrays take one, two or four channels, not three.
    EXPECT_EQ(cudaMallocArray(&array, &three, 4, 4), cudaErrorInvalidChannelDescriptor);
    // There is no 8-bit float channel, though 8-bit integers are accepted as a format.
    const cudaChannelFormatDesc f8 = cudaCreateChannelDesc(8, 0, 0, 0, cudaChannelFormatKindFloat);
    EXPECT_EQ(cudaMallocArray(&array, &f8, 4, 4), cudaErrorInvalidChannelDescriptor);
    const cudaChannelFormatDesc u8 =
        cudaCreateChannelDesc(8, 0, 0, 0, cudaChannelFormatKindUnsigned);
    EXPECT_EQ(cudaMallocArray(&array, &u8, 0, 4), cudaErrorInvalidValue);
    // A height of 0 asks for a one-dimensional array, and this width is one more than 131072. The
    // 3D request below is likewise one more than 16384.
    EXPECT_EQ(cudaMallocArray(&array, &u8, 131073, 0), cudaErrorInvalidValue);
    EXPECT_EQ(cudaMalloc3DArray(&array, &u8, cudaExtent{16385, 1, 1}), cudaErrorInvalidValue);
}

// The injected failure applies to one call only: the same request succeeds straight after it.
TEST_F(Memory, InjectedAllocationFailure) {
    cudacpu::testing::fail_next(Call::malloc);
    void* block = nullptr;
    EXPECT_EQ(cudaMalloc(&block, 16), cudaErrorMemoryAllocation);
    ASSERT_EQ(cudaMalloc(&block, 16), cudaSuccess);
    // The call that was made to fail is counted too.
    EXPECT_EQ(cudacpu::testing::call_count(Call::malloc), 2u);
    cudaFree(block);
}

}  // namespace
