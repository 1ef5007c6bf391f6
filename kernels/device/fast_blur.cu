#include "talvoren/gpu/device_prelude.h"

#include "kernels/device/pixel.h"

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

#if !defined(__CUDACC__)
using talvoren::device::detail::from_lanes;
using talvoren::device::detail::lanes;
using talvoren::device::detail::lanes4;

// The tap pairs as weights of the texel offsets -reach..reach: the interpolated fetch of a pair
// is the same weighted sum of texels.
__device__ inline void fold_taps(float* taps, int reach, const float* weights, const float* offsets,
                                 int count) {
    for (int k = 0; k <= 2 * reach; ++k) {
        taps[k] = 0.0f;
    }
    for (int j = 0; j < count; ++j) {
        for (const float o : {offsets[j], -offsets[j]}) {
            const float base = floorf(o);
            const int first = static_cast<int>(base) + reach;
            const float t = o - base;
            taps[first] += weights[j] * (1.0f - t);
            taps[first + 1] += weights[j] * t;
        }
    }
}

// Sums of `count` texels from `at`, taps[k] weighing texel at + t + k for the pixel at + t: eight
// pixels at once, two to a vector register, in four independent sums held in registers.
__device__ __forceinline__ void fir8(const lanes4* at, const float* taps, int count, lanes4* out) {
    typedef float lanes8 __attribute__((vector_size(32)));
    lanes8 t0 = {}, t1 = {}, t2 = {}, t3 = {};
    for (int k = 0; k < count; ++k) {
        const float w = taps[k];
        lanes8 p0, p1, p2, p3;  // texels k + 2q and k + 2q + 1
        std::memcpy(&p0, at + k, sizeof p0);
        std::memcpy(&p1, at + k + 2, sizeof p1);
        std::memcpy(&p2, at + k + 4, sizeof p2);
        std::memcpy(&p3, at + k + 6, sizeof p3);
        t0 += p0 * w;
        t1 += p1 * w;
        t2 += p2 * w;
        t3 += p3 * w;
    }
    std::memcpy(out, &t0, sizeof t0);
    std::memcpy(out + 2, &t1, sizeof t1);
    std::memcpy(out + 4, &t2, sizeof t2);
    std::memcpy(out + 6, &t3, sizeof t3);
}

// The cpu runs the threads of a block one after another on one worker, so the block's first
// thread blurs the whole block, as the threads of a GPU block would share a tile: it decodes the
// block's window of the source once into floats (each of its rows, or columns, with the reach of
// the taps on both sides, mirrored at the ends) and sums eight pixels at a time from it. False,
// with nothing written, when it cannot: the texture is not whole in view, taps reach too far,
// or no scratch memory.
template <bool Horizontal>
__device__ bool blur_block(const texture2d<float4>& source, const texture2d<float4>& destination,
                           const float* weights, const float* offsets, int count) {
    constexpr int largest_reach = 1024;
    constexpr long group = 8;
    const talvoren::device::DirectTexels texels(source);
    if (texels.texels == nullptr) {
        return false;
    }
    const long width = static_cast<long>(source.width);
    const long height = static_cast<long>(source.height);
    int reach = 0;
    for (int j = 0; j < count; ++j) {
        const float o = fabsf(offsets[j]);
        if (!(o < static_cast<float>(largest_reach))) {
            return false;
        }
        reach = max(reach, static_cast<int>(o) + 2);
    }
    const long along = Horizontal ? blockDim.x : blockDim.y;
    const long lines = Horizontal ? blockDim.y : blockDim.x;
    const long taps = 2L * reach + 1;
    // Rounded up to whole groups, and one texel more for the pair read of the last pixel.
    const long sums_per_line = (along + group - 1) / group * group;
    const long span = sums_per_line + taps;
    const std::size_t window_bytes = static_cast<std::size_t>(span * lines) * sizeof(lanes4);
    const std::size_t sums_bytes = static_cast<std::size_t>(sums_per_line) * sizeof(lanes4);
    auto* scratch = static_cast<unsigned char*>(cudacpu_thread_scratch(
        window_bytes + sums_bytes + static_cast<std::size_t>(taps) * sizeof(float)));
    if (scratch == nullptr) {
        return false;
    }
    auto* window = reinterpret_cast<lanes4*>(scratch);
    auto* sums = reinterpret_cast<lanes4*>(scratch + window_bytes);
    auto* tap_weights = reinterpret_cast<float*>(scratch + window_bytes + sums_bytes);
    fold_taps(tap_weights, reach, weights, offsets, count);

    const long length = Horizontal ? width : height;
    const long first_along = static_cast<long>(Horizontal ? blockIdx.x : blockIdx.y) * along;
    const long first_line = static_cast<long>(Horizontal ? blockIdx.y : blockIdx.x) * lines;
    const long line_count = max(0L, min(lines, (Horizontal ? height : width) - first_line));
    const long along_count = max(0L, min(along, length - first_along));
    // Rows are walked in memory order: along a row for the horizontal pass, row by row across
    // the block's columns for the vertical one. Texels past the block's last pixel only pad.
    const auto index_at = [&](long k) {
        return talvoren::device::mirror_index(
            static_cast<int>(first_along - reach + min(k, along_count + taps - 1)),
            static_cast<int>(length));
    };
    for (long k = 0; k < span; ++k) {
        const long i = index_at(k);
        if constexpr (!Horizontal) {
            // Rows lie far apart: ask for one well ahead while this one is decoded.
            constexpr long ahead = 6;
            const long texel_bytes = source.half ? sizeof(ushort4) : sizeof(float4);
            const unsigned char* next =
                texels.texels + static_cast<std::size_t>(index_at(k + ahead)) * texels.row_bytes +
                static_cast<std::size_t>(first_line * texel_bytes);
            for (long b = 0; b < line_count * texel_bytes; b += 64) {
                __builtin_prefetch(next + b);
            }
        }
        for (long line = 0; line < line_count; ++line) {
            const long x = Horizontal ? i : first_line + line;
            const long y = Horizontal ? first_line + line : i;
            window[static_cast<std::size_t>(line * span + k)] =
                lanes(texels.read(static_cast<int>(x), static_cast<int>(y)));
        }
    }
    const talvoren::device::BlockStore store(destination);
    for (long line = 0; line < line_count; ++line) {
        const lanes4* run = window + line * span;
        for (long a = 0; a < along_count; a += group) {
            fir8(run + a, tap_weights, static_cast<int>(taps), sums + a);
        }
        for (long a = 0; a < along_count; ++a) {
            const long x = Horizontal ? first_along + a : first_line + line;
            const long y = Horizontal ? first_line + line : first_along + a;
            store(from_lanes(sums[a]), static_cast<int>(x), static_cast<int>(y));
        }
    }
    return true;
}

// Blurs the thread's whole block on the cpu when it can; see blur_block.
__device__ __forceinline__ bool blurred_block(const texture2d<float4>& source,
                                              const texture2d<float4>& destination,
                                              const float* weights, const float* offsets, int count,
                                              bool horizontal) {
    // A pass writing its own source would read texels it has already overwritten.
    const bool first_thread = threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0;
    if (!first_thread || blockDim.z != 1 || source.surface == destination.surface ||
        !same_extent(source, destination)) {
        return false;
    }
    const bool done = horizontal ? blur_block<true>(source, destination, weights, offsets, count)
                                 : blur_block<false>(source, destination, weights, offsets, count);
    talvoren::gpu::device::block_done = done;
    return done;
}
#endif

}  // namespace

// One pass of the separable blur: for each pixel the two-sided sum over `count` tap pairs, pair
// j weighing weights[j] at offsets[j] texels on both sides along `direction`. The host folded
// the kernel so that the interpolated fetch at each offset stands for two neighbouring taps.
// Non-finite texels spread over the kernel like any other value.
//   source, destination: the pass input and output
//   weights, offsets: count floats each
//   direction: (1, 0) for the horizontal pass, (0, 1) for the vertical one (a unit axis)
extern "C" __global__ void kernel_convolve2_line(texture2d<float4> source,
                                                 texture2d<float4> destination,
                                                 const float* weights, const float* offsets,
                                                 int count, float2 direction) {
#if !defined(__CUDACC__)
    if (blurred_block(source, destination, weights, offsets, count, direction.x != 0.0f)) {
        return;
    }
#endif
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
