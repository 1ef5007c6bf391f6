// Helpers of the cudacpu tests: the test module's kernels, device buffers and textures.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

#include "cudacpu/testing.h"

namespace talvoren::test {

// The test module, loaded once per process.
inline CUmodule test_module() {
    // The static is initialized once, even with several threads. If loading fails, the failure is
    // reported in the test that came first, and later calls get the same null module without
    // another attempt.
    static CUmodule module = [] {
        CUmodule loaded = nullptr;
        EXPECT_EQ(cuModuleLoad(&loaded, CUDACPU_TEST_MODULE), CUDA_SUCCESS);
        return loaded;
    }();
    return module;
}

// A failed lookup is reported with the kernel's name and returns null, which launch passes on as
// it is.
inline CUfunction kernel(const char* name) {
    CUfunction function = nullptr;
    EXPECT_EQ(cuModuleGetFunction(&function, test_module(), name), CUDA_SUCCESS) << name;
    return function;
}

// The driver reads each parameter through its address, so arguments must be named variables with
// exactly the kernel's parameter types, in its order. Nothing checks or converts them: an int
// where the kernel takes a 64-bit value would be read past its end.
template <typename... Args>
CUresult launch(const char* name, dim3 grid, dim3 block, Args&... args) {
    std::array<void*, sizeof...(Args)> params{
        const_cast<void*>(static_cast<const void*>(&args))...};
    // The grid counts blocks, not items: dim3(4, 3) with blocks of dim3(16, 16) runs 64 x 48
    // items.
    return cuLaunchKernel(kernel(name), grid.x, grid.y, grid.z, block.x, block.y, block.z, 0,
                          nullptr, params.data(), nullptr);
}

// Owns one device allocation filled from the host. Copying is deleted because two destructors
// would free the same pointer.
template <typename T>
class DeviceBuffer {
  public:
    explicit DeviceBuffer(const std::vector<T>& contents) : size_(contents.size()) {
        // bytes() can be used already, as size_ is set in the initializer list before the body
        // runs.
        EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&pointer_), bytes()), cudaSuccess);
        EXPECT_EQ(cudaMemcpy(pointer_, contents.data(), bytes(), cudaMemcpyHostToDevice),
                  cudaSuccess);
    }
    // Goes through a value-initialized vector, so the device memory starts as zeros. Tests rely on
    // this for results a kernel never stores.
    explicit DeviceBuffer(std::size_t size) : DeviceBuffer(std::vector<T>(size)) {}
    DeviceBuffer(const DeviceBuffer&) = delete;
    DeviceBuffer& operator=(const DeviceBuffer&) = delete;
    ~DeviceBuffer() { cudaFree(pointer_); }

    // Returns a reference to the member because launch takes the address of its arguments. A
    // pointer returned by value would not bind to its parameters.
    T*& pointer() { return pointer_; }
    std::size_t bytes() const { return size_ * sizeof(T); }
    std::vector<T> read() const {
        std::vector<T> host(size_);
        EXPECT_EQ(cudaMemcpy(host.data(), pointer_, bytes(), cudaMemcpyDeviceToHost), cudaSuccess);
        return host;
    }

  private:
    std::size_t size_;
    T* pointer_ = nullptr;
};

// An array with its texels uploaded; height 0 makes it 1D and depth 0 makes it 1D or 2D.
class TestArray {
  public:
    TestArray(cudaChannelFormatDesc format, std::size_t width, std::size_t height,
              std::size_t depth, const void* texels, std::size_t texel_bytes,
              unsigned flags = cudaArraySurfaceLoadStore) {
        // Here a height or depth of 0 has a meaning of its own: it selects the number of
        // dimensions. Without texels the array is only allocated, and texel_bytes is not used.
        EXPECT_EQ(cudaMalloc3DArray(&array_, &format, cudaExtent{width, height, depth}, flags),
                  cudaSuccess);
        if (texels != nullptr) {
            cudaMemcpy3DParms copy{};
            copy.srcPtr = cudaPitchedPtr{const_cast<void*>(texels), width * texel_bytes,
                                         width * texel_bytes, height == 0 ? 1 : height};
            copy.dstArray = array_;
            // The copy needs 1 where the allocation had 0, since a zero extent would copy nothing.
            // A 1D array of width 3 is thus uploaded as 3 x 1 x 1.
            copy.extent = cudaExtent{width, height == 0 ? 1 : height, depth == 0 ? 1 : depth};
            copy.kind = cudaMemcpyHostToDevice;
            EXPECT_EQ(cudaMemcpy3D(&copy), cudaSuccess);
        }
    }
    TestArray(const TestArray&) = delete;
    TestArray& operator=(const TestArray&) = delete;
    ~TestArray() { cudaFreeArray(array_); }

    cudaArray_t get() const { return array_; }
    // The descriptor only refers to the array, so objects made from it must not be used once this
    // TestArray is gone.
    cudaResourceDesc resource() const {
        cudaResourceDesc desc{};
        desc.resType = cudaResourceTypeArray;
        desc.res.array.array = array_;
        return desc;
    }

  private:
    cudaArray_t array_ = nullptr;
};

// Applies one address mode to all three axes. Mirror and wrap addressing work only with normalized
// coordinates, so leave that default in place when using them.
inline cudaTextureDesc texture_desc(cudaTextureAddressMode address, cudaTextureFilterMode filter,
                                    bool normalized_coords = true,
                                    cudaTextureReadMode read = cudaReadModeElementType) {
    cudaTextureDesc desc{};
    desc.addressMode[0] = address;
    desc.addressMode[1] = address;
    desc.addressMode[2] = address;
    desc.filterMode = filter;
    desc.readMode = read;
    desc.normalizedCoords = normalized_coords ? 1 : 0;
    return desc;
}

}  // namespace talvoren::test
