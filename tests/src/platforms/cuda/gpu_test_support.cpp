/*
 * Sets up the two simulated devices, keeps one lasting stream per device in a function-local map,
 * and reads the calling thread's current context for before-and-after comparisons.
 */
#include "tests/src/platforms/cuda/gpu_test_support.h"

#include <map>

#include "cudacpu/testing.h"

namespace talvoren::test {

void use_test_devices() {
    cudacpu::testing::set_device_count(2);
    cudaDeviceProp old_device = cudacpu::testing::default_device_properties();
    old_device.major = 3;
    old_device.minor = 5;
    cudacpu::testing::set_device_properties(1, old_device);
    cudacpu::testing::set_nan_fill(true);
}

const void* test_stream(int device) {
    static std::map<int, cudaStream_t> streams;
    if (const auto found = streams.find(device); found != streams.end()) {
        return found->second;
    }
    // cuCtxCreate makes the new context current; it is popped once the stream is made.
    CUcontext context = nullptr;
    cuCtxCreate(&context, nullptr, 0, device);
    cudaStream_t stream = nullptr;
    // The stream is bound to the context that is current at this moment, so it must be created
    // between cuCtxCreate and the pop.
    cudaStreamCreate(&stream);
    cuCtxPopCurrent(&context);
    streams.emplace(device, stream);
    return stream;
}

CUcontext current_context() {
    CUcontext context = nullptr;
    cuCtxGetCurrent(&context);
    return context;
}

}  // namespace talvoren::test
