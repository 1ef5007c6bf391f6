#include "talvoren/gpu/device_prelude.h"

#include "kernels/device/pixel.h"

using talvoren::device::mirror_index;
using talvoren::device::same_extent;
using talvoren::device::texture2d;
using talvoren::device::thread_pixel;

namespace {

__device__ inline float4 add_scaled(const float4& sum, const float4& a, const float4& b, float w) {
    return make_float4(sum.x + (a.x + b.x) * w, sum.y + (a.y + b.y) * w, sum.z + (a.z + b.z) * w,
                       sum.w + (a.w + b.w) * w);
}

// The source `offset` texels from (x, y) along the axis (dx, dy), linearly interpolated between
// the two texels around it and mirrored at the edges, as the sampler would.
__device__ inline float4 texel_between(const texture2d<float4>& source, int x, int y, int dx,
                                       int dy, float offset) {
    const float base = floorf(offset);
    const float fraction = offset - base;
    const int step = static_cast<int>(base);
    const int w = static_cast<int>(source.width);
    const int h = static_cast<int>(source.height);
    const float4 a = source.read(mirror_index(x + dx * step, w), mirror_index(y + dy * step, h));
    if (fraction == 0.0f) {
        return a;
    }
    const float4 b =
        source.read(mirror_index(x + dx * (step + 1), w), mirror_index(y + dy * (step + 1), h));
    return talvoren::device::lerp4(a, b, fraction);
}

}  // namespace

// One pass of the separable blur: for each pixel the two-sided sum over `count` tap pairs, pair
// j weighing weights[j] at offsets[j] texels on both sides along `direction`. The host folded
// the kernel so that the interpolated fetch at each offset stands for two neighbouring taps.
// Non-finite texels spread over the kernel like any other value.
//   source, destination: the pass input and output
//   weights, offsets: count floats each
//   direction: (1, 0) for the horizontal pass, (0, 1) for the vertical one
extern "C" __global__ void kernel_convolve2_line(texture2d<float4> source,
                                                 texture2d<float4> destination,
                                                 const float* weights, const float* offsets,
                                                 int count, float2 direction) {
    const int2 p = thread_pixel();
    if (!destination.contains(p.x, p.y)) {
        return;
    }
    float4 sum = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
    if (same_extent(source, destination)) {
        // Texel-exact reads: two texels per fetch, no normalised coordinates.
        const int dx = direction.x != 0.0f ? 1 : 0;
        const int dy = direction.y != 0.0f ? 1 : 0;
        for (int j = 0; j < count; ++j) {
            const float o = offsets[j];
            sum = add_scaled(sum, texel_between(source, p.x, p.y, dx, dy, o),
                             texel_between(source, p.x, p.y, -dx, -dy, o), weights[j]);
        }
    } else {
        const float2 uv = destination.normalized_at(p.x, p.y);
        const float du = direction.x / static_cast<float>(source.width);
        const float dv = direction.y / static_cast<float>(source.height);
        for (int j = 0; j < count; ++j) {
            const float o = offsets[j];
            sum = add_scaled(sum, source.sample(uv.x + o * du, uv.y + o * dv),
                             source.sample(uv.x - o * du, uv.y - o * dv), weights[j]);
        }
    }
    destination.write(sum, p.x, p.y);
}
TALVOREN_REGISTER_KERNEL(kernel_convolve2_line)
