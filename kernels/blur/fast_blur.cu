#include "talvoren/gpu/device_prelude.h"

#include "kernels/device/block_blur.h"
#include "kernels/device/pixel.h"

using talvoren::device::blurred_block;
using talvoren::device::float4_sum;
using talvoren::device::for_pixels_in;
using talvoren::device::same_extent;
using talvoren::device::texture2d;
using talvoren::device::texture2d_line;

namespace {

// Texels of one row or column of the source: i counts along the axis, mirrored at the ends as
// the sampler would, unless the caller knows the whole window is inside.
template <bool Horizontal, bool Half>
struct Line {
    texture2d_line<Horizontal, Half> texels;
    int length;

    __device__ float4 at(int i) const { return texels.read(i); }
    __device__ float4 mirrored(int i) const {
        return at(talvoren::device::mirror_index(i, length));
    }
};

// A line whose indices the caller checked (the window's, or every index of the line when
// mirroring): reads without the per-texel check.
template <bool Horizontal, bool Half>
struct CheckedLine {
    const texture2d_line<Horizontal, Half>& texels;
    int length;

    __device__ float4 at(int i) const { return texels.read_inside(i); }
    __device__ float4 mirrored(int i) const {
        return at(talvoren::device::mirror_index(i, length));
    }
};

// The texel `offset` away from texel i (offset of either sign), linearly interpolated between
// the two texels around it.
template <bool Mirrored, typename L>
__device__ __forceinline__ float4 between(const L& line, int i, float offset) {
    const float base = floorf(offset);
    const int first = i + static_cast<int>(base);
    if constexpr (Mirrored) {
        return talvoren::device::lerp4(line.mirrored(first), line.mirrored(first + 1),
                                       offset - base);
    } else {
        return talvoren::device::lerp4(line.at(first), line.at(first + 1), offset - base);
    }
}

template <bool Mirrored, typename L>
__device__ __forceinline__ float4 convolve(const L& line, int i, const float* weights,
                                           const float* offsets, int count) {
    float4_sum sum;
    for (int j = 0; j < count; ++j) {
        const float o = offsets[j];
        sum.add_pair_scaled(between<Mirrored>(line, i, o), between<Mirrored>(line, i, -o),
                            weights[j]);
    }
    return sum.value();
}

// The sum at texel i of the line `fixed` (a row when Horizontal, else a column); windows that
// lie inside the line skip the mirroring. Forced inline: as a call of its own, g++ kept the
// running sum in memory, one store and load per tap pair.
template <bool Horizontal, bool Half>
__device__ __forceinline__ float4 line_sum(const texture2d<float4>& source, int fixed, int i,
                                           const float* weights, const float* offsets, int count) {
    const Line<Horizontal, Half> line{texture2d_line<Horizontal, Half>(source, fixed),
                                      static_cast<int>(Horizontal ? source.width : source.height)};
    const int reach = count > 0 ? static_cast<int>(offsets[count - 1]) + 2 : 0;
    const CheckedLine<Horizontal, Half> checked{line.texels, line.length};
    if (i >= reach && i + reach < line.length) {
        return line.texels.holds(i - reach, i + reach)
                   ? convolve<false>(checked, i, weights, offsets, count)
                   : convolve<false>(line, i, weights, offsets, count);
    }
    if (line.texels.holds(0, line.length - 1)) {
        return convolve<true>(checked, i, weights, offsets, count);
    }
    return convolve<true>(line, i, weights, offsets, count);
}

}  // namespace

// One pass of the separable blur: for each pixel the two-sided sum over `count` tap pairs, pair
// j weighing weights[j] at offsets[j] texels on both sides along `direction`. The host folded
// the kernel so that the interpolated fetch at each offset stands for two neighbouring taps.
// Non-finite texels spread over the kernel like any other value.
//   source, destination: the pass input and output
//   weights, offsets: count floats each
//   count: the tap pairs
//   direction: (1, 0) for the horizontal pass, (0, 1) for the vertical one (a unit axis)
extern "C" __global__ void kernel_convolve2_line(texture2d<float4> source,
                                                 texture2d<float4> destination,
                                                 const float* weights, const float* offsets,
                                                 int count, float2 direction) {
    // On the cpu the block's first thread may blur the whole block at once.
    if (blurred_block(source, destination, weights, offsets, count, direction.x != 0.0f)) {
        return;
    }
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        float4 sum = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
        if (same_extent(source, destination)) {
            // Texel-exact reads, two texels per tap pair.
            if (direction.x != 0.0f) {
                sum = source.half
                          ? line_sum<true, true>(source, p.y, p.x, weights, offsets, count)
                          : line_sum<true, false>(source, p.y, p.x, weights, offsets, count);
            } else {
                sum = source.half
                          ? line_sum<false, true>(source, p.x, p.y, weights, offsets, count)
                          : line_sum<false, false>(source, p.x, p.y, weights, offsets, count);
            }
        } else {
            const float2 uv = destination.normalized_at(p.x, p.y);
            const float du = direction.x / static_cast<float>(source.width);
            const float dv = direction.y / static_cast<float>(source.height);
            float4_sum taps;
            for (int j = 0; j < count; ++j) {
                const float o = offsets[j];
                taps.add_pair_scaled(source.sample(uv.x + o * du, uv.y + o * dv),
                                     source.sample(uv.x - o * du, uv.y - o * dv), weights[j]);
            }
            sum = taps.value();
        }
        destination.write(sum, p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_convolve2_line)
