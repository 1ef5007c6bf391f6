/*
 * Runs each mode through inverted() and compares: 0 and 1 change places, so inverting either twice
 * restores it, while 5 becomes 2.
 */
#include "kernels/core/channel_options.h"

#include <gtest/gtest.h>

#include <utility>

namespace talvoren {
namespace {

TEST(ChannelOptionsInverted, SwapsTheDirection) {
    for (const auto& [mode, expected] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{5, 2}}) {
        ChannelOptions options;
        options.mode = mode;
        EXPECT_EQ(options.inverted().mode, expected);
    }
}

}  // namespace
}  // namespace talvoren
