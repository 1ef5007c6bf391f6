// The highlight shoulder the film-look kernels share.
#pragma once

#include <cfloat>

#include "talvoren/gpu/device_prelude.h"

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

}  // namespace talvoren::device
