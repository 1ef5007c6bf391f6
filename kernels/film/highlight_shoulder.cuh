// The highlight shoulder the film-look kernels share.
#pragma once

#include "talvoren/gpu/device_prelude.h"

namespace talvoren::device {

// v up to the knee as it is; above it rolled off toward `white`, which it approaches but never
// reaches: knee + d room / (room + d), d = v - knee, room = white - knee. Its slope is 1 at the
// knee (no jump, no kink) and falls as (room / (room + d))^2 after it, so it stays below v and
// rises all the way. A knee at or above the white point leaves no room to roll off in: values
// above it become the white point. NaN stays NaN, -inf stays -inf, +inf becomes `white`.
// Selects rather than branches, so that a row runs in vector registers on the cpu.
__device__ __forceinline__ float highlight_shoulder(float v, float knee, float white) {
    const float room = white - knee;
    const float d = v - knee;
    const float rolled = knee + d * room / (room + d);
    return v > knee ? (room > 0.0f && !isinf(v) ? rolled : white) : v;
}

}  // namespace talvoren::device
