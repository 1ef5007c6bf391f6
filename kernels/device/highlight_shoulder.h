#include "talvoren/gpu/device_prelude.h"

// The highlight shoulder the film-look kernels share.
#pragma once

#include <cfloat>

#include "talvoren/gpu/kernels/cuda/texel.h"

namespace talvoren::device {

// v up to the knee as it is; above it rolled off toward `white`, which it approaches but never
// reaches: knee + room t / (room + t), t = v - knee, room = white - knee (the knee at most the
// white point). Its slope is 1 at the knee (no jump, no kink) and falls as (room / (room + t))^2
// after it, so it stays below v and rises all the way; with no room, values above the knee
// become the white point. NaN stays NaN, -inf stays -inf, +inf becomes the white point (to
// within an ulp of the knee's rounding).
// The roll-off is the smaller of v and the shoulder at t clamped to 0..FLT_MAX: plain compares,
// selects and one division, with no branch for the cpu to mispredict.
__device__ __forceinline__ float highlight_shoulder(float v, float knee, float white) {
    const float room = white - knee;
    const float d = v - knee;
    // A NaN d fails the first test and gives t = 0; v then stays NaN below.
    const float t = d > 0.0f ? (d < FLT_MAX ? d : FLT_MAX) : 0.0f;
    const float rolled = knee + room * (t / (room + t));
    // A NaN rolled (t = 0 with no room) fails the test and keeps v.
    return rolled < v ? rolled : v;
}

// The shoulder of each of the four channels (alpha too: callers keep their own). On the cpu the
// four at once, each lane through the arithmetic above, so the bits are the same.
__device__ __forceinline__ float4 highlight_shoulder(const float4& v, float knee, float white) {
#if defined(__CUDACC__)
    return make_float4(highlight_shoulder(v.x, knee, white), highlight_shoulder(v.y, knee, white),
                       highlight_shoulder(v.z, knee, white), highlight_shoulder(v.w, knee, white));
#else
    using detail::lanes4;
    const lanes4 x = detail::lanes(v);
    const lanes4 zero{};
    const lanes4 k = zero + knee;
    const lanes4 room = zero + (white - knee);
    const lanes4 largest = zero + FLT_MAX;
    const lanes4 d = x - k;
    const lanes4 t = d > zero ? (d < largest ? d : largest) : zero;
    const lanes4 rolled = k + room * (t / (room + t));
    return detail::from_lanes(rolled < x ? rolled : x);
#endif
}

}  // namespace talvoren::device
