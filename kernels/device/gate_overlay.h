#include "talvoren/gpu/device_prelude.h"

// A film gate's layer laid over the picture: straight alpha, the layer's alpha times the
// opacity; where that saturates the layer's colour replaces the picture's.
#pragma once

#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// `top` over `under` at the opacity, of float4s, or on the cpu of one texel's channels in vector
// lanes.
struct GateOver {
    float opacity;

    __device__ __forceinline__ float4 operator()(const float4& under, const float4& top) const {
        const float a = __saturatef(top.w * opacity);
        if (a >= 1.0f) {
            return make_float4(top.x, top.y, top.z, 1.0f);
        }
        const float keep = 1.0f - a;
        return make_float4(under.x * keep + top.x * a, under.y * keep + top.y * a,
                           under.z * keep + top.z * a, a + under.w * keep);
    }

#if !defined(__CUDACC__)
    // The alpha lane as top's colour lanes with 1 for top's alpha: 1 x a is a, and the sum
    // a + under alpha x keep is the same either way round (a is never NaN).
    __device__ __forceinline__ detail::lanes4 operator()(const detail::lanes4& under,
                                                         const detail::lanes4& top) const {
        const float a = __saturatef(top[3] * opacity);
        const detail::lanes4 colour =
            __builtin_shufflevector(top, constant<detail::lanes4>(1.0f), 0, 1, 2, 7);
        if (a >= 1.0f) {
            return colour;
        }
        return under * (1.0f - a) + colour * a;
    }
#endif
};

}  // namespace talvoren::device
