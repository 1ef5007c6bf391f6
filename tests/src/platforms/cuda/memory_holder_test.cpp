/*
 * Checks the buffer wrapper for device memory in its two forms: one that allocates a given length
 * and may upload host bytes, and one that wraps a pointer allocated elsewhere. Tests compare
 * contents after a round trip, the reported length, and the simulated driver's counts of
 * allocations and copies. They also pin down who frees the memory and how refusals are reported:
 * construction throws, while reading back returns an Error.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <vector>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/memory_holder.h"
#include "tests/src/platforms/cuda/gpu_test_support.h"

namespace talvoren {
namespace {

using cudacpu::testing::Call;

class MemoryHolderTest : public testing::Test {
  protected:
    void SetUp() override {
        cudacpu::testing::reset();
        test::use_test_devices();
    }
};

// Fills element i with (i + 1) mod 256, so the bytes run 1 to 255, then 0, then 1 again. Shifted
// data is noticed unless the shift is a multiple of 256.
std::vector<std::uint8_t> bytes_counting(std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

TEST_F(MemoryHolderTest, RoundTripsHostBytes) {
    const std::vector<std::uint8_t> data = bytes_counting(1000);
    const auto buffer = MemoryHolder::Make(test::test_stream(), data.data(), data.size(), 1);
    EXPECT_EQ(buffer->get_length(), data.size());
    std::vector<std::uint8_t> back;
    // An Error converts to true when something went wrong, so false means success. The vector
    // passed in is empty and get_contents sizes it.
    ASSERT_FALSE(buffer->get_contents(back));
    EXPECT_EQ(back, data);
}

TEST_F(MemoryHolderTest, ZeroLengthIsRefused) {
    try {
        MemoryHolder::Make(test::test_stream(), nullptr, 0, 1);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Device memory could not be allocated with size: 0");
    }
}

TEST_F(MemoryHolderTest, NullBufferAllocatesWithoutUpload) {
    // The count is compared before and after, since copies made earlier must not matter.
    const std::uint64_t copies = cudacpu::testing::call_count(Call::memcpy);
    const auto buffer = MemoryHolder::Make(test::test_stream(), nullptr, 1024, 1);
    EXPECT_EQ(buffer->get_length(), 1024u);
    EXPECT_EQ(cudacpu::testing::call_count(Call::memcpy), copies);
}

TEST_F(MemoryHolderTest, PointerArgumentCarriesTheDevicePointer) {
    const auto buffer = MemoryHolder::Make(test::test_stream(), nullptr, 64, 1);
    ASSERT_NE(buffer->get_pointer(), nullptr);
    // get_pointer() gives the address of a variable that holds the device pointer, the form in
    // which CUDA takes kernel arguments. Hence one dereference is needed to reach the value of
    // get_memory().
    EXPECT_EQ(*static_cast<void* const*>(buffer->get_pointer()), buffer->get_memory());
}

TEST_F(MemoryHolderTest, ShortBufferIsRefused) {
    const auto buffer = MemoryHolder::Make(test::test_stream(), nullptr, 64, 1);
    // One byte less than the 64 of the buffer, the closest size that must be refused.
    std::vector<std::uint8_t> host(63);
    const Error error = buffer->get_contents(host.data(), host.size());
    EXPECT_EQ(error.value(), 603);
    EXPECT_EQ(error.message(), "Buffer length not enough to copy memory object");
}

TEST_F(MemoryHolderTest, FreesWhatItAllocated) {
    // The buffer lives in the inner scope only, so the count must return to this value once it
    // closes.
    const std::size_t live = cudacpu::testing::live_objects().allocations;
    { const auto buffer = MemoryHolder::Make(test::test_stream(), nullptr, 64, 1); }
    EXPECT_EQ(cudacpu::testing::live_objects().allocations, live);
}

TEST_F(MemoryHolderTest, WrapsDeviceMemoryWithoutOwningIt) {
    const std::vector<std::uint8_t> data = bytes_counting(4096);
    void* memory = nullptr;
    ASSERT_EQ(cudaMalloc(&memory, data.size()), cudaSuccess);
    ASSERT_EQ(cudaMemcpy(memory, data.data(), data.size(), cudaMemcpyHostToDevice), cudaSuccess);
    {
        // No length is passed: the wrapper finds the 4096 bytes from the allocation that the
        // pointer belongs to.
        const auto wrapped = MemoryHolder::Make(test::test_stream(), memory);
        EXPECT_EQ(wrapped->get_length(), 4096u);
        EXPECT_EQ(wrapped->get_memory(), memory);
    }
    // Still allocated: the copy back works and the free succeeds once.
    std::vector<std::uint8_t> back(data.size());
    EXPECT_EQ(cudaMemcpy(back.data(), memory, back.size(), cudaMemcpyDeviceToHost), cudaSuccess);
    EXPECT_EQ(back, data);
    // Succeeds only if the wrapper did not free the memory in its destructor; the caller remains
    // the owner.
    EXPECT_EQ(cudaFree(memory), cudaSuccess);
}

TEST_F(MemoryHolderTest, WrappedInteriorPointerStaysInsideItsAllocation) {
    const std::vector<std::uint8_t> data = bytes_counting(4096);
    void* memory = nullptr;
    ASSERT_EQ(cudaMalloc(&memory, data.size()), cudaSuccess);
    ASSERT_EQ(cudaMemcpy(memory, data.data(), data.size(), cudaMemcpyHostToDevice), cudaSuccess);
    {
        const auto wrapped =
            MemoryHolder::Make(test::test_stream(), static_cast<char*>(memory) + 1000);
        // The length runs from the wrapped pointer to the end of the allocation: 4096 - 1000 =
        // 3096.
        EXPECT_EQ(wrapped->get_length(), 3096u);
        std::vector<std::uint8_t> back;
        ASSERT_FALSE(wrapped->get_contents(back));
        // Byte 1000 of the pattern is 1001 mod 256 = 233, whereas the allocation starts with 1, so
        // reading from the base instead of the wrapped pointer would show.
        EXPECT_EQ(back, std::vector<std::uint8_t>(data.begin() + 1000, data.end()));
    }
    cudaFree(memory);
}

TEST_F(MemoryHolderTest, WrappingMemoryTheDeviceDoesNotKnowThrows) {
    // An address on the host stack, which belongs to no device allocation.
    int host_value = 0;
    const CUcontext before = test::current_context();
    EXPECT_THROW(MemoryHolder::Make(test::test_stream(), &host_value), std::runtime_error);
    // Construction has to restore the thread's context on the throwing path as well.
    EXPECT_EQ(test::current_context(), before);
}

}  // namespace
}  // namespace talvoren
