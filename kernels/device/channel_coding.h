#include "talvoren/gpu/device_prelude.h"

// How the channel split and merge carry a value: an optional log encoding of a strength, then a
// gain. The merge applies the inverse of what the split applied.
#pragma once

#include "kernels/device/series_log1p.h"

namespace talvoren::device {

namespace detail {

__device__ __forceinline__ float abs_of(float v) {
    return fabsf(v);
}

__device__ __forceinline__ float copysign_of(float magnitude, float sign) {
    return copysignf(magnitude, sign);
}

#if !defined(__CUDACC__)
typedef unsigned int lane_bits4 __attribute__((vector_size(16)));

// The sign bit cleared, and set from another value's: what fabsf and copysignf do to a float.
__attribute__((always_inline)) inline lanes4 abs_of(const lanes4& v) {
    return same_bits<lanes4>(same_bits<lane_bits4>(v) & 0x7fffffffu);
}

__attribute__((always_inline)) inline lanes4 copysign_of(const lanes4& magnitude,
                                                         const lanes4& sign) {
    return same_bits<lanes4>((same_bits<lane_bits4>(magnitude) & 0x7fffffffu) |
                             (same_bits<lane_bits4>(sign) & 0x80000000u));
}
#endif

}  // namespace detail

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
    __device__ float operator()(float v) const { return coded(v); }

#if !defined(__CUDACC__)
    // Four values at once, each lane as one value alone.
    __device__ detail::lanes4 operator()(const detail::lanes4& v) const {
        return coded(v);
    }
#endif

  private:
    // A float or four in lanes: the same operations on each.
    template <typename T>
    __device__ __forceinline__ T coded(T v) const {
        if (direction == 0) {
            if (log_encoded) {
                v = detail::copysign_of(series_log1p(strength * detail::abs_of(v)) / log_strength,
                                        v);
            }
            return v * gain;
        }
        if (direction == 1) {
            if (gain != 0.0f) {
                v = v / gain;
            }
            if (log_encoded) {
                v = detail::copysign_of(series_expm1(detail::abs_of(v) * log_strength) / strength,
                                        v);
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
