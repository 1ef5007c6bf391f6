#pragma once

#include <cuda.h>
#include <cuda_runtime.h>

namespace talvoren::test {

// Device 0: cudacpu's default device (compute 7.5: half-float textures). Device 1: compute 3.5,
// without half-float textures. Fresh device memory reads as NaN (cudacpu::testing::set_nan_fill),
// so that a kernel reading memory nobody wrote shows. Call in every SetUp, after
// cudacpu::testing::reset().
void use_test_devices();

// A stream in a context of its own, made once per device and kept for the process: the layer
// caches device records per stream pointer, so a stream is never destroyed and its pointer
// reused. Because the context is its own, a push left behind shows as current_context().
const void* test_stream(int device = 0);

// The calling thread's current context (null when none).
CUcontext current_context();

}  // namespace talvoren::test
