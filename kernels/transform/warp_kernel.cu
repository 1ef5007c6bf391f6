// The perspective warp: the matrix maps a normalised source point (x, y, 1) to (X, Y, W), the
// destination point (X / W, Y / W); each destination pixel takes the source, sampled
// bilinearly, at the point the inverse matrix sends its centre to, and (0, 0, 0, 0) where that
// point lies outside the source or the matrix has no inverse.
#include "kernels/device/pixel.h"
#include "kernels/transform/frame_sampling.cuh"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::sample_inside;
using talvoren::device::texture2d;

// 0 source, 1 destination, 2 the nine matrix floats, row by row; grid: the destination.
extern "C" __global__ void kernel_warp_perspective(texture2d<float4> source,
                                                   texture2d<float4> destination,
                                                   const float* matrix) {
    float m[9];
    for (int i = 0; i < 9; ++i) {
        m[i] = matrix[i];
    }
    // The adjugate: the inverse up to a factor, which the division by the third coordinate
    // cancels.
    const float a[9] = {
        m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
        m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
        m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
    const float determinant = m[0] * a[0] + m[1] * a[3] + m[2] * a[6];
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float2 uv = destination.normalized_at(p.x, p.y);
        const float x = a[0] * uv.x + a[1] * uv.y + a[2];
        const float y = a[3] * uv.x + a[4] * uv.y + a[5];
        const float w = a[6] * uv.x + a[7] * uv.y + a[8];
        const bool invertible = determinant != 0.0f && w != 0.0f;
        store(
            invertible ? sample_inside(source, x / w, y / w) : make_float4(0.0f, 0.0f, 0.0f, 0.0f),
            p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_warp_perspective)
