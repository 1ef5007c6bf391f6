// The highlight shoulder the film-look kernels share.
#pragma once

#include "talvoren/gpu/device_prelude.h"

namespace talvoren::device {

// v up to the knee as it is; above it rolled off toward `white`, which it approaches but never
// reaches: slope 1 at the knee (no jump, no kink), flattening exponentially after it, and never
// above v. A knee at or above the white point leaves no room to roll off in: values above it
// are cut at the white point. NaN stays NaN, -inf stays -inf, +inf becomes `white`.
__device__ inline float highlight_shoulder(float v, float knee, float white) {
    if (!(v > knee)) {
        return v;
    }
    const float room = white - knee;
    if (!(room > 0.0f) || isinf(v)) {
        return min(v, white);
    }
    return knee - room * expm1f((knee - v) / room);
}

}  // namespace talvoren::device
