#include <gtest/gtest.h>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/gpu_device_cache.h"

namespace talvoren {
namespace {

// Its own program: the process-wide cache is made once, here without any device.
TEST(RoundRobinTest, NoDeviceLendsNoStream) {
    cudacpu::testing::set_device_count(0);
    EXPECT_EQ(lend_round_robin_command_queue(), nullptr);
    EXPECT_EQ(lend_round_robin_command_queue(), nullptr);
}

}  // namespace
}  // namespace talvoren
