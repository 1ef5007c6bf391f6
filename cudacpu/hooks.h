// The library side of the test hooks: every hooked call counts itself and may be told to fail.
#pragma once

#include "cudacpu/kernel_abi.h"
#include "cudacpu/testing.h"

namespace cudacpu {

// Counts the call; returns the injected error code, or 0 when the call should go ahead.
int intercept(testing::Call call);

// Whether launches are being recorded, and the record itself: the kernel, the launch's shape and
// the bytes of each of its parameters.
bool recording_launches();
void record_launch(const KernelEntry& entry, void* const* params, dim3 grid, dim3 block,
                   CUstream stream);

}  // namespace cudacpu
