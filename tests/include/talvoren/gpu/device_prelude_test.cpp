// Device math of the prelude against the C library functions it stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/cudacpu/test_support.h"

namespace {

using talvoren::test::DeviceBuffer;
using talvoren::test::launch;

// fminf and fmaxf leave the sign of a zero result and a NaN's bits open: checked are the value,
// and that a NaN loses to a number.
void expect_like(float result, float expected) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(result)) << result;
    } else {
        EXPECT_EQ(result, expected);
    }
}

// Zeros of both signs, infinities, NaNs and ordinary values, in every pair.
TEST(DeviceMath, MinAndMaxOfFloatsAreFminfAndFmaxf) {
    const float values[] = {0.0f,     -0.0f,    1.0f,      -1.0f, 1.0e-40f,
                            65504.0f, INFINITY, -INFINITY, NAN,   -NAN};
    std::vector<float2> pairs;
    for (const float a : values) {
        for (const float b : values) {
            pairs.push_back(float2{a, b});
        }
    }
    DeviceBuffer<float2> in(pairs);
    DeviceBuffer<float2> out(pairs.size());
    int count = static_cast<int>(pairs.size());
    ASSERT_EQ(launch("kernel_test_min_max", dim3(1), dim3(256), in.pointer(), out.pointer(), count),
              CUDA_SUCCESS);
    const std::vector<float2> results = out.read();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << pairs[i].x << ", " << pairs[i].y);
        expect_like(results[i].x, std::fminf(pairs[i].x, pairs[i].y));
        expect_like(results[i].y, std::fmaxf(pairs[i].x, pairs[i].y));
    }
}

}  // namespace
