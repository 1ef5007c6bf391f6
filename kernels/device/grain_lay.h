#include "talvoren/gpu/device_prelude.h"

// How the grain kernels lay a pixel's grain on it; on the cpu with the channels in vector lanes.
#pragma once

#include "kernels/device/pixel.h"

namespace talvoren::device::grain {

// Where the grain itself is NaN the sum is that NaN, whichever operand a compiler puts first.
__device__ __forceinline__ float add_grain(float channel, float grain) {
    return isnan(grain) ? grain : channel + grain;
}

// The grain laid on a pixel: each colour channel plus amplitude x grain; alpha kept. Where the
// amplitude is 0 (or NaN) the pixel is kept bit for bit. A non-finite channel stays what it
// was, since only finite grain is added to it.
__device__ __forceinline__ float4 lay(const float4& pixel, const float3& g, float amplitude) {
    if (!(amplitude > 0.0f)) {
        return pixel;
    }
#if defined(__CUDACC__)
    return make_float4(add_grain(pixel.x, amplitude * g.x), add_grain(pixel.y, amplitude * g.y),
                       add_grain(pixel.z, amplitude * g.z), pixel.w);
#else
    // add_grain's operations in each colour lane.
    const detail::lanes4 p = detail::lanes(pixel);
    const detail::lanes4 grain = detail::lanes4{g.x, g.y, g.z, 0.0f} * amplitude;
    detail::lanes4 laid = grain != grain ? grain : p + grain;
    laid[3] = p[3];
    return detail::from_lanes(laid);
#endif
}

}  // namespace talvoren::device::grain
