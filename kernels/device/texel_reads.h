#include "talvoren/gpu/device_prelude.h"

// Reads of a texture's texels with the choice of how made once, and the bilinear weighing of
// four texels, channel-wise in one vector on the cpu.
#pragma once

#include <cstring>

#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
// The cpu's reads of a float texture seen whole, with nothing left to decide per texel.
struct FloatTexels {
    const unsigned char* texels;
    std::size_t row_bytes;

    __device__ __forceinline__ float4 operator()(int x, int y) const {
        detail::lanes4 value;
        std::memcpy(&value,
                    texels + static_cast<std::size_t>(y) * row_bytes +
                        static_cast<std::size_t>(x) * sizeof(float4),
                    sizeof value);
        return detail::from_lanes(value);
    }
};
#endif

// body(reads) with reads the quickest reader of `read`'s texels (reads(x, y) as BlockRead has
// it): on the cpu, while the block paths are on, a float texture's texels straight from memory;
// else `read` itself.
template <typename Body>
__device__ __forceinline__ decltype(auto) with_texels(const BlockRead& read, const Body& body) {
#if !defined(__CUDACC__)
    const DirectTexels& direct = read.direct();
    if (direct.texels != nullptr && !direct.half) {
        return body(FloatTexels{direct.texels, direct.row_bytes});
    }
#endif
    return body(read);
}

// (a gx + b fx) gy + (e gx + f fx) fy per channel, gx = 1 - fx and gy = 1 - fy: a and b the
// upper texels, e and f the lower ones, fx and fy the point's place between them.
__device__ __forceinline__ float4 bilinear4(const float4& a, const float4& b, const float4& e,
                                            const float4& f, float fx, float fy) {
    const float gx = 1.0f - fx;
    const float gy = 1.0f - fy;
#if defined(__CUDACC__)
    return make_float4((a.x * gx + b.x * fx) * gy + (e.x * gx + f.x * fx) * fy,
                       (a.y * gx + b.y * fx) * gy + (e.y * gx + f.y * fx) * fy,
                       (a.z * gx + b.z * fx) * gy + (e.z * gx + f.z * fx) * fy,
                       (a.w * gx + b.w * fx) * gy + (e.w * gx + f.w * fx) * fy);
#else
    using detail::lanes;
    return detail::from_lanes((lanes(a) * gx + lanes(b) * fx) * gy +
                              (lanes(e) * gx + lanes(f) * fx) * fy);
#endif
}

}  // namespace talvoren::device
