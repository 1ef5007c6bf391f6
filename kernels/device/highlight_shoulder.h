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
// selects and one division, with no branch for the cpu to mispredict. Written once over F: a
// float, or on the cpu several floats in vector lanes (detail::lanes4), each lane through the
// same arithmetic, so the bits are the same.
template <typename F>
__device__ __forceinline__ F highlight_shoulder(const F& v, float knee, float white) {
    // knee - 0 and the like are the value itself in every lane, -0 included.
    const F zero{};
    const F k = knee - zero;
    const F room = (white - knee) - zero;
    const F largest = FLT_MAX - zero;
    const F d = v - k;
    // A NaN d fails the first test and gives t = 0; v then stays NaN below.
    const F t = d > zero ? (d < largest ? d : largest) : zero;
    const F rolled = k + room * (t / (room + t));
    // A NaN rolled (t = 0 with no room) fails the test and keeps v.
    return rolled < v ? rolled : v;
}

// The shoulder of each of the four channels (alpha too: callers keep their own), on the cpu in
// one vector.
__device__ __forceinline__ float4 highlight_shoulder(const float4& v, float knee, float white) {
#if defined(__CUDACC__)
    return make_float4(highlight_shoulder(v.x, knee, white), highlight_shoulder(v.y, knee, white),
                       highlight_shoulder(v.z, knee, white), highlight_shoulder(v.w, knee, white));
#else
    return detail::from_lanes(highlight_shoulder(detail::lanes(v), knee, white));
#endif
}

}  // namespace talvoren::device
