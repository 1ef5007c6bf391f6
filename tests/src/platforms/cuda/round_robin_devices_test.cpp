/*
 * Checks that the process-wide cache lends streams from two devices in turn, finding each stream's
 * device through its context, and that it accepts them all back.
 */
#include <gtest/gtest.h>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/gpu_device_cache.h"

namespace talvoren {
namespace {

// Returns the device behind a stream by making its context current for the query, then popping it.
int device_of(const void* stream) {
    CUcontext context = nullptr;
    cuStreamGetCtx(static_cast<CUstream>(const_cast<void*>(stream)), &context);
    cuCtxPushCurrent(context);
    CUdevice device = -1;
    cuCtxGetDevice(&device);
    cuCtxPopCurrent(&context);
    return device;
}

// Its own program: the process-wide cache is made once, here with two devices.
TEST(RoundRobinDevicesTest, PicksTheDevicesInTurn) {
    cudacpu::testing::set_device_count(2);
    const void* first = lend_round_robin_command_queue();
    const void* second = lend_round_robin_command_queue();
    const void* third = lend_round_robin_command_queue();
    EXPECT_EQ(device_of(first), 0);
    EXPECT_EQ(device_of(second), 1);
    EXPECT_EQ(device_of(third), 0);
    // Both come from device 0, but the first is still on loan, so the third must be another
    // stream.
    EXPECT_NE(first, third);
    for (const void* stream : {first, second, third}) {
        EXPECT_TRUE(gpu_device_cache_instance().return_command_queue(stream));
    }
}

}  // namespace
}  // namespace talvoren
