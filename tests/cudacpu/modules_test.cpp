// Module loading, kernel look-up, launch checks and the launch record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "cudacpu/kernel_abi.h"
#include "tests/cudacpu/test_support.h"

namespace {

using cudacpu::testing::Call;
using talvoren::test::DeviceBuffer;
using talvoren::test::kernel;
using talvoren::test::launch;
using talvoren::test::test_module;

// Drives the CUDA driver calls that load modules, find kernels in them and launch them, using the
// small kernels of the test module. Most tests get a handle through kernel() or launch(), pass it
// device buffers and read these back to see which threads ran. Others check the error code for a
// bad argument, or steer the library through the switches in cudacpu::testing. Those switches are
// shared state, so the fixture resets them around each test.
class Launch : public ::testing::Test {
  protected:
    // The NaN fill makes fresh cudaMalloc memory read as 0xff bytes, so an unsigned that no thread
    // wrote does not pass for a small expected value.
    void SetUp() override {
        cudacpu::testing::reset();
        cudacpu::testing::set_nan_fill(true);
    }
    void TearDown() override { cudacpu::testing::reset(); }
};

TEST_F(Launch, MissingModuleFileIsNotFound) {
    CUmodule module = nullptr;
    EXPECT_EQ(cuModuleLoad(&module, "/nonexistent/dir/default.fatbin"), CUDA_ERROR_FILE_NOT_FOUND);
    // A path that exists but is a directory gives the same code as a missing file.
    EXPECT_EQ(cuModuleLoad(&module, "/tmp"), CUDA_ERROR_FILE_NOT_FOUND);
}

TEST_F(Launch, FileThatIsNoModuleIsAnInvalidImage) {
    // mkstemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char path[] = "/tmp/cudacpu_not_a_module_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* file = fdopen(fd, "w");
    std::fputs("not a kernel module", file);
    // Closing flushes the buffered text, so the content is on disk before cuModuleLoad reads it.
    // It also closes fd, which fdopen took over.
    std::fclose(file);
    CUmodule module = nullptr;
    EXPECT_EQ(cuModuleLoad(&module, path), CUDA_ERROR_INVALID_IMAGE);
    std::remove(path);
}

TEST_F(Launch, InMemoryImages) {
    CUmodule module = nullptr;
    EXPECT_EQ(cuModuleLoadData(&module, ""), CUDA_ERROR_INVALID_IMAGE);
    // The literal is split because a hex escape takes in all hex digits after it, and E is one:
    // "\x7fELF" would not start with the byte 0x7f. An ELF header is recognised but refused from
    // memory, hence a different code from the other images.
    EXPECT_EQ(cuModuleLoadData(&module,
                               "\x7f"
                               "ELF"),
              CUDA_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(cuModuleLoadData(&module, nullptr), CUDA_ERROR_INVALID_VALUE);
}

TEST_F(Launch, UnknownKernelNameIsNotFound) {
    CUfunction function = nullptr;
    // "malloc" is a real symbol of the process, so a look-up that searched beyond the module's
    // kernels would find it. "kernel_test_pas" is one letter short of a real kernel, which catches
    // prefix matching.
    for (const char* name : {"kernel_does_not_exist", "malloc", "kernel_test_pas", ""}) {
        EXPECT_EQ(cuModuleGetFunction(&function, test_module(), name), CUDA_ERROR_NOT_FOUND)
            << name;
    }
    // The name is a good one here, so the error can come only from the null module.
    EXPECT_EQ(cuModuleGetFunction(&function, nullptr, "kernel_test_pass"),
              CUDA_ERROR_INVALID_HANDLE);
}

TEST_F(Launch, SameNameGivesSameFunction) {
    EXPECT_EQ(kernel("kernel_test_pass"), kernel("kernel_test_pass"));
    EXPECT_NE(kernel("kernel_test_pass"), kernel("kernel_test_indices"));
}

// Every thread of a 3D grid runs once with its own indices.
TEST_F(Launch, EveryThreadRunsOnceWithItsIndices) {
    unsigned width = 37, height = 21, depth = 3;
    // The launch spans 48 x 32 x 3 positions, while the buffer holds 37 x 21 x 3 = 2331 elements.
    // The right and bottom blocks therefore reach past the edge of the data.
    DeviceBuffer<unsigned> out(width * height * depth);
    DeviceBuffer<unsigned> shape(6);
    ASSERT_EQ(launch("kernel_test_indices", dim3(3, 2, 3), dim3(16, 16, 1), out.pointer(),
                     shape.pointer(), width, height, depth),
              CUDA_SUCCESS);
    const std::vector<unsigned> values = out.read();
    for (unsigned i = 0; i < values.size(); ++i) {
        // Values start at 1, so a zeroed element cannot pass for the first index. The assertion
        // stops at the first mismatch instead of printing thousands.
        ASSERT_EQ(values[i], i + 1) << i;
    }
    EXPECT_EQ(shape.read(), (std::vector<unsigned>{3, 2, 3, 16, 16, 1}));
}

// A block whose first thread did the work of all its threads is left there, and the next block
// runs in full.
TEST_F(Launch, BlockDoneSkipsTheRestOfItsBlockOnly) {
    // Three blocks of 8 across and two of 4 down cover 24 x 8 = 192 elements, 32 for each block.
    unsigned width = 24;
    DeviceBuffer<unsigned> counts(width * 8);
    ASSERT_EQ(
        launch("kernel_test_whole_block", dim3(3, 2, 1), dim3(8, 4, 1), counts.pointer(), width),
        CUDA_SUCCESS);
    EXPECT_EQ(counts.read(), std::vector<unsigned>(width * 8, 1u));
}

TEST_F(Launch, ThreadScratchIsAlignedAndGrows) {
    auto* small = static_cast<unsigned char*>(cudacpu_thread_scratch(100));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small) % 64, 0u);
    // Touching the last byte asked for shows that the full size is usable.
    small[99] = 1;
    // Growing may replace the buffer, so small is not used after this call.
    auto* large = static_cast<unsigned char*>(cudacpu_thread_scratch(1 << 20));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large) % 64, 0u);
    large[(1 << 20) - 1] = 1;
    // A smaller request keeps the grown buffer and returns the same address.
    EXPECT_EQ(cudacpu_thread_scratch(10), large);
    void* other = nullptr;
    // The other thread's buffer is compared by address and never read, as that thread has ended by
    // then. This thread's buffer is still live, so the two cannot share an address.
    std::thread([&other] { other = cudacpu_thread_scratch(10); }).join();
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, large);
}

// Render threads of several instances launch at the same time; each launch sees only its own
// arguments and runs all of its blocks.
TEST_F(Launch, ConcurrentLaunchesFromSeveralThreads) {
    const CUfunction function = kernel("kernel_test_indices");
    std::vector<std::thread> threads;
    // One slot per thread, so the counts need no lock. They are read after the joins.
    std::vector<int> failures(4, 0);
    for (unsigned t = 0; t < 4; ++t) {
        threads.emplace_back([function, t, &failures] {
            // Sizes differ by thread, from 100 x 50 for t = 0 to 151 x 59 for t = 3, so arguments
            // mixed up between launches lead to wrong values.
            unsigned width = 100 + 17 * t, height = 50 + 3 * t, depth = 1;
            DeviceBuffer<unsigned> out(width * height);
            DeviceBuffer<unsigned> shape(6);
            // The array holds the addresses of the arguments, not their values, so these locals
            // must stay alive across the launches.
            void* params[] = {&out.pointer(), &shape.pointer(), &width, &height, &depth};
            for (int round = 0; round < 20; ++round) {
                // Rounds up to whole blocks: width 100 gives 115 / 16 = 7 blocks, or 112
                // positions, and height 50 gives 4 blocks.
                if (cuLaunchKernel(function, (width + 15) / 16, (height + 15) / 16, 1, 16, 16, 1, 0,
                                   nullptr, params, nullptr) != CUDA_SUCCESS) {
                    ++failures[t];
                }
            }
            const std::vector<unsigned> values = out.read();
            for (unsigned i = 0; i < values.size(); ++i) {
                failures[t] += values[i] != i + 1 ? 1 : 0;
            }
        });
    }
    // Joining comes first because the workers write to failures, and destroying a joinable
    // std::thread ends the program.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, (std::vector<int>{0, 0, 0, 0}));
}

struct Shape {
    const char* what;
    dim3 grid;
    dim3 block;
    CUresult expected;
};

TEST_F(Launch, LaunchShapesOutsideTheLimitsAreRejected) {
    // Total and per-axis limits are tested apart: 32 x 33 is 1056 threads with modest sides, while
    // a depth of 65 is few threads but too deep. The last row shows that 1024 itself is allowed.
    const Shape shapes[] = {
        {"zero grid width", dim3(0, 1, 1), dim3(1, 1, 1), CUDA_ERROR_INVALID_VALUE},
        {"zero block depth", dim3(1, 1, 1), dim3(1, 1, 0), CUDA_ERROR_INVALID_VALUE},
        {"1025 threads", dim3(1, 1, 1), dim3(1025, 1, 1), CUDA_ERROR_INVALID_VALUE},
        {"32 x 33 threads", dim3(1, 1, 1), dim3(32, 33, 1), CUDA_ERROR_INVALID_VALUE},
        {"block depth 65", dim3(1, 1, 1), dim3(1, 1, 65), CUDA_ERROR_INVALID_VALUE},
        {"grid height 65536", dim3(1, 65536, 1), dim3(1, 1, 1), CUDA_ERROR_INVALID_VALUE},
        {"1024 threads", dim3(1, 1, 1), dim3(32, 32, 1), CUDA_SUCCESS},
    };
    for (const Shape& s : shapes) {
        // This kernel takes no arguments, so the null parameter list is valid and a rejection must
        // come from the shape.
        EXPECT_EQ(cuLaunchKernel(kernel("kernel_test_no_arguments"), s.grid.x, s.grid.y, s.grid.z,
                                 s.block.x, s.block.y, s.block.z, 0, nullptr, nullptr, nullptr),
                  s.expected)
            << s.what;
    }
}

TEST_F(Launch, MissingParametersAreRejected) {
    unsigned* out = nullptr;
    unsigned width = 1;
    // Entries that point at the null variable out are still present; only the fourth, the height,
    // is missing. The launch is refused, so no thread writes through out.
    void* with_gap[] = {&out, &out, &width, nullptr, &width};
    EXPECT_EQ(cuLaunchKernel(kernel("kernel_test_indices"), 1, 1, 1, 1, 1, 1, 0, nullptr, with_gap,
                             nullptr),
              CUDA_ERROR_INVALID_VALUE);
    EXPECT_EQ(cuLaunchKernel(kernel("kernel_test_indices"), 1, 1, 1, 1, 1, 1, 0, nullptr, nullptr,
                             nullptr),
              CUDA_ERROR_INVALID_VALUE);
    // Even a list holding nothing but the end marker is refused.
    void* extra[] = {CU_LAUNCH_PARAM_END};
    EXPECT_EQ(cuLaunchKernel(kernel("kernel_test_no_arguments"), 1, 1, 1, 1, 1, 1, 0, nullptr,
                             nullptr, extra),
              CUDA_ERROR_NOT_SUPPORTED);
}

TEST_F(Launch, StaleHandlesAreRejected) {
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    ASSERT_EQ(cudaStreamDestroy(stream), cudaSuccess);
    // The variable still holds the old handle value, so the launch has to notice that the stream
    // is gone.
    EXPECT_EQ(cuLaunchKernel(kernel("kernel_test_no_arguments"), 1, 1, 1, 1, 1, 1, 0, stream,
                             nullptr, nullptr),
              CUDA_ERROR_INVALID_HANDLE);
    EXPECT_EQ(cuLaunchKernel(nullptr, 1, 1, 1, 1, 1, 1, 0, nullptr, nullptr, nullptr),
              CUDA_ERROR_INVALID_HANDLE);
}

TEST_F(Launch, RecordKeepsNamesAndShapesInOrder) {
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    const CUfunction empty = kernel("kernel_test_no_arguments");
    // Launched before recording starts, so it must not appear: the record has two entries, not
    // three.
    ASSERT_EQ(cuLaunchKernel(empty, 1, 1, 1, 1, 1, 1, 0, nullptr, nullptr, nullptr), CUDA_SUCCESS);
    cudacpu::testing::record_launches(true);
    // Three different grid sizes make swapped axes visible.
    ASSERT_EQ(cuLaunchKernel(empty, 4, 3, 2, 16, 16, 1, 0, stream, nullptr, nullptr), CUDA_SUCCESS);
    unsigned width = 1;
    DeviceBuffer<unsigned> out(1);
    DeviceBuffer<unsigned> shape(6);
    ASSERT_EQ(launch("kernel_test_indices", dim3(1), dim3(8, 1, 1), out.pointer(), shape.pointer(),
                     width, width, width),
              CUDA_SUCCESS);
    // The result is kept in a vector of its own, which clear_launches below does not empty.
    const std::vector<cudacpu::testing::Launch> record = cudacpu::testing::launches();
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0].kernel, "kernel_test_no_arguments");
    EXPECT_EQ(record[0].grid.x, 4u);
    EXPECT_EQ(record[0].grid.y, 3u);
    EXPECT_EQ(record[0].grid.z, 2u);
    EXPECT_EQ(record[0].block.x, 16u);
    EXPECT_EQ(record[0].stream, stream);
    EXPECT_EQ(record[1].kernel, "kernel_test_indices");
    EXPECT_EQ(record[1].block.x, 8u);
    EXPECT_EQ(record[1].stream, nullptr);
    cudacpu::testing::clear_launches();
    EXPECT_TRUE(cudacpu::testing::launches().empty());
    cudaStreamDestroy(stream);
}

TEST_F(Launch, BlockPathsAreOnUntilSwitchedOffAndBackOnAfterReset) {
    DeviceBuffer<unsigned> seen(32);
    // EXPECT_EQ is needed here, as ASSERT_EQ returns without a value and this lambda returns a
    // vector.
    const auto launch_and_read = [&] {
        EXPECT_EQ(launch("kernel_test_block_paths", dim3(4), dim3(8), seen.pointer()),
                  CUDA_SUCCESS);
        return seen.read();
    };
    EXPECT_TRUE(cudacpu::testing::block_paths());
    EXPECT_EQ(launch_and_read(), std::vector<unsigned>(32, 1u));
    cudacpu::testing::set_block_paths(false);
    EXPECT_FALSE(cudacpu::testing::block_paths());
    EXPECT_EQ(launch_and_read(), std::vector<unsigned>(32, 0u));
    // The buffer is used again afterwards, so a reset must leave live device memory in place.
    cudacpu::testing::reset();
    EXPECT_TRUE(cudacpu::testing::block_paths());
    EXPECT_EQ(launch_and_read(), std::vector<unsigned>(32, 1u));
}

TEST_F(Launch, InjectedFailuresComeBeforeAnyWork) {
    cudacpu::testing::fail_next(Call::launch_kernel);
    // Both failures are armed together: the look-up must fail with its own code and leave the
    // launch failure waiting.
    cudacpu::testing::fail_next(Call::module_get_function, 1, CUDA_ERROR_INVALID_IMAGE);
    CUfunction function = nullptr;
    EXPECT_EQ(cuModuleGetFunction(&function, test_module(), "kernel_test_pass"),
              CUDA_ERROR_INVALID_IMAGE);
    const CUfunction empty = kernel("kernel_test_no_arguments");
    EXPECT_EQ(cuLaunchKernel(empty, 1, 1, 1, 1, 1, 1, 0, nullptr, nullptr, nullptr),
              CUDA_ERROR_LAUNCH_FAILED);
    EXPECT_EQ(cuLaunchKernel(empty, 1, 1, 1, 1, 1, 1, 0, nullptr, nullptr, nullptr), CUDA_SUCCESS);
    // The launch that was made to fail is counted too.
    EXPECT_EQ(cudacpu::testing::call_count(Call::launch_kernel), 2u);
    cudacpu::testing::fail_next(Call::module_load, 2);
    CUmodule module = nullptr;
    // The file exists; the code is the default one for an injected load failure.
    EXPECT_EQ(cuModuleLoad(&module, CUDACPU_TEST_MODULE), CUDA_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(cuModuleLoad(&module, CUDACPU_TEST_MODULE), CUDA_ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(cuModuleLoad(&module, CUDACPU_TEST_MODULE), CUDA_SUCCESS);
    EXPECT_EQ(cuModuleUnload(module), CUDA_SUCCESS);
    EXPECT_EQ(cuModuleUnload(module), CUDA_ERROR_INVALID_HANDLE);
}

// A function handle keeps its code loaded after its module is unloaded.
TEST_F(Launch, FunctionOutlivesUnloadedModule) {
    CUmodule module = nullptr;
    ASSERT_EQ(cuModuleLoad(&module, CUDACPU_TEST_MODULE), CUDA_SUCCESS);
    CUfunction function = nullptr;
    ASSERT_EQ(cuModuleGetFunction(&function, module, "kernel_test_no_arguments"), CUDA_SUCCESS);
    // Compared as a difference, since other modules may be loaded at the same time.
    const std::size_t modules = cudacpu::testing::live_objects().modules;
    ASSERT_EQ(cuModuleUnload(module), CUDA_SUCCESS);
    EXPECT_EQ(cudacpu::testing::live_objects().modules, modules - 1);
    EXPECT_EQ(cuLaunchKernel(function, 2, 1, 1, 1, 1, 1, 0, nullptr, nullptr, nullptr),
              CUDA_SUCCESS);
}

}  // namespace
