#include "talvoren/gpu/device_prelude.h"

// How the channel split and merge carry a value: an optional log encoding of a strength, then a
// gain. The merge applies the inverse of what the split applied.
#pragma once

namespace talvoren::device {

// The coding of one launch, with log1pf(strength) worked out once.
struct ChannelCoding {
    int direction;
    float strength;
    float gain;
    bool log_encoded;
    float log_strength;

    __device__ ChannelCoding(int direction, float strength, float gain, bool log_encoded)
        : direction(direction),
          strength(strength),
          gain(gain),
          log_encoded(log_encoded && strength > 0.0f),
          log_strength(this->log_encoded ? log1pf(strength) : 0.0f) {}

    // Direction 0 encodes, 1 decodes, anything else leaves the value.
    __device__ float operator()(float v) const {
        if (direction == 0) {
            if (log_encoded) {
                v = copysignf(log1pf(strength * fabsf(v)) / log_strength, v);
            }
            return v * gain;
        }
        if (direction == 1) {
            v = gain != 0.0f ? v / gain : v;
            if (log_encoded) {
                v = copysignf(expm1f(fabsf(v) * log_strength) / strength, v);
            }
        }
        return v;
    }
};

__device__ inline float channel_of(const float4& c, int channel) {
    return channel == 0 ? c.x : (channel == 1 ? c.y : (channel == 2 ? c.z : c.w));
}

__device__ inline float4 with_channel(float4 c, int channel, float v) {
    if (channel == 0) {
        c.x = v;
    } else if (channel == 1) {
        c.y = v;
    } else if (channel == 2) {
        c.z = v;
    } else {
        c.w = v;
    }
    return c;
}

}  // namespace talvoren::device
