/*
 * Loads the test module through the driver API, runs one kernel over a 10 x 7 x 3 volume and
 * checks that each element holds its linear index plus one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cudacpu/testing.h"

namespace {

TEST(Smoke, IndicesKernelRuns) {
    CUmodule module = nullptr;
    ASSERT_EQ(cuModuleLoad(&module, CUDACPU_TEST_MODULE), CUDA_SUCCESS);
    CUfunction function = nullptr;
    ASSERT_EQ(cuModuleGetFunction(&function, module, "kernel_test_indices"), CUDA_SUCCESS);
    unsigned* out = nullptr;
    unsigned* shape = nullptr;
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&out), 10 * 7 * 3 * sizeof(unsigned)),
              cudaSuccess);
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&shape), 6 * sizeof(unsigned)), cudaSuccess);
    unsigned w = 10, h = 7, d = 3;
    void* params[] = {&out, &shape, &w, &h, &d};
    // 3 x 2 x 3 blocks of 4 x 4 x 1 threads make 12 x 8 x 3, more than the volume, so w, h and d
    // are passed as well.
    ASSERT_EQ(cuLaunchKernel(function, 3, 2, 3, 4, 4, 1, 0, nullptr, params, nullptr),
              CUDA_SUCCESS);
    std::vector<unsigned> host(10 * 7 * 3);
    ASSERT_EQ(cudaMemcpy(host.data(), out, host.size() * 4, cudaMemcpyDeviceToHost), cudaSuccess);
    for (unsigned i = 0; i < host.size(); ++i) {
        EXPECT_EQ(host[i], i + 1);
    }
}

}  // namespace
