// The source at a normalised point of the frame, bilinearly, or nothing where the point lies
// outside it.
#pragma once

#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

namespace talvoren::device {

__device__ __forceinline__ float4 sample_inside(const texture2d<float4>& source, float u, float v) {
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) {
        return make_float4(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return source.sample(u, v);
}

}  // namespace talvoren::device
