#include "talvoren/gpu/device_prelude.h"

// Arithmetic written once per colour channel over F and applied to a texel's three: on the cpu
// once with the channels in vector lanes (each lane through the same operations as a float), on
// a GPU once per channel.
#pragma once

#include "talvoren/gpu/kernels/cuda/texel.h"

namespace talvoren::device {

// f(first, rest...) channel by channel over red, green and blue, with first's alpha.
template <typename F, typename... Texels>
__device__ __forceinline__ float4 colour_wise(const F& f, const float4& first,
                                              const Texels&... rest) {
#if defined(__CUDACC__)
    return make_float4(f(first.x, rest.x...), f(first.y, rest.y...), f(first.z, rest.z...),
                       first.w);
#else
    detail::lanes4 out = f(detail::lanes(first), detail::lanes(rest)...);
    out[3] = first.w;
    return detail::from_lanes(out);
#endif
}

}  // namespace talvoren::device
