#pragma once

#include <array>
#include <cstdint>

namespace talvoren {

// How the channel split and merge treat each channel. With per_channel_flag set and a non-zero
// per-channel integer, a channel is carried in a log encoding of strength first_value (so that
// blurs of bright pixels stay soft) and scaled by second_value; the merge undoes both.
struct ChannelOptions {
    // 0 encodes and 1 decodes; the merge of a split receives the other direction, anything else
    // leaves the values as they are.
    int mode = 0;
    std::array<float, 4> first_value{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 4> second_value{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<std::uint32_t, 4> per_channel_integer{0, 0, 0, 0};
    // The filter that maps between the texture and a channel's size: 0 nearest, else bilinear.
    int integer = 2;
    bool per_channel_flag = true;
    bool second_flag = true;

    // The same options for the way back: mode 0 and 1 swapped, anything else 2.
    ChannelOptions inverted() const;
};

}  // namespace talvoren
