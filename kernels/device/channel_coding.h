#include "talvoren/gpu/device_prelude.h"

// How the channel split and merge carry a value: an optional log encoding of a strength, then a
// gain. The merge applies the inverse of what the split applied.
#pragma once

namespace talvoren::device {

__device__ inline float encode_channel(float v, float strength, float gain, bool log_encoded) {
    if (log_encoded && strength > 0.0f) {
        v = copysignf(log1pf(strength * fabsf(v)) / log1pf(strength), v);
    }
    return v * gain;
}

__device__ inline float decode_channel(float v, float strength, float gain, bool log_encoded) {
    v = gain != 0.0f ? v / gain : v;
    if (log_encoded && strength > 0.0f) {
        v = copysignf(expm1f(fabsf(v) * log1pf(strength)) / strength, v);
    }
    return v;
}

// Direction 0 encodes, 1 decodes, anything else leaves the value.
__device__ inline float code_channel(float v, int direction, float strength, float gain,
                                     bool log_encoded) {
    if (direction == 0) {
        return encode_channel(v, strength, gain, log_encoded);
    }
    if (direction == 1) {
        return decode_channel(v, strength, gain, log_encoded);
    }
    return v;
}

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
