#pragma once

// The device-side twin of the host's 2D texture record (kernels take it by value). Its fields
// repeat the leading bytes of the host record, dispatch slot included. Reads and writes of a
// half-stored texture convert in software; so does its bilinear sampling, since half texels are
// point-sampled raw bit patterns.

#include <type_traits>

#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texel.h"

namespace talvoren::device {

template <typename T = float4>
struct texture2d {
    unsigned long long dispatch_slot;
    cudaTextureObject_t texture;
    cudaSurfaceObject_t surface;
    unsigned long long width;
    unsigned long long height;
    bool normalized;
    bool half;
    unsigned long long element_size;

    __device__ bool contains(int x, int y) const {
        return x >= 0 && y >= 0 && static_cast<unsigned long long>(x) < width &&
               static_cast<unsigned long long>(y) < height;
    }

    // The normalised coordinates of the centre of pixel (x, y).
    __device__ float2 normalized_at(int x, int y) const {
        return make_float2((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                           (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
    }

    // The texel at pixel (x, y), unfiltered; the pixel must be inside.
    __device__ T read(int x, int y) const {
        return surf2Dread<T>(surface, x * static_cast<int>(sizeof(T)), y);
    }

    // Writes the texel at pixel (x, y); the pixel must be inside.
    __device__ void write(const T& value, int x, int y) const {
        surf2Dwrite(value, surface, x * static_cast<int>(sizeof(T)), y);
    }

    // The texture at normalised (u, v), with mirror addressing; floats are filtered bilinearly,
    // integer texels point-sampled.
    __device__ T sample(float u, float v) const { return tex2D<T>(texture, u, v); }
};

#if !defined(__CUDACC__)
// The cpu runner asks, before a block runs, for the texels it will touch of each texture it can
// tell them of: the block's rows of a texture of the launch's extent (the grid's last block row
// and column reach into it), and of a texture up to twice as large or smaller, as a resampled
// source is, the rows the block covers scaled to it, a texel more on each side for the filter.
// They are short runs far apart, which the processor does not fetch ahead by itself, and reading
// them one after another waits for each in turn.
template <typename T>
inline void prefetch_block_texels(const texture2d<T>& texture, const uint3& block) {
    const unsigned long long bx = blockDim.x;
    const unsigned long long by = blockDim.y;
    const unsigned long long grid_w = gridDim.x * bx;
    const unsigned long long grid_h = gridDim.y * by;
    const unsigned long long w = texture.width;
    const unsigned long long h = texture.height;
    const auto spans = [](unsigned long long grid, unsigned long long size,
                          unsigned long long extent) {
        return grid >= extent && grid - size < extent;
    };
    unsigned long long x0 = block.x * bx;
    unsigned long long y0 = block.y * by;
    unsigned long long x1 = x0 + bx;
    unsigned long long y1 = y0 + by;
    if (!spans(grid_w, bx, w) || !spans(grid_h, by, h)) {
        if (w == 0 || h == 0 || w > 2 * grid_w || h > 2 * grid_h) {
            return;
        }
        x0 = x0 * w / grid_w;
        y0 = y0 * h / grid_h;
        x0 = x0 > 0 ? x0 - 1 : 0;
        y0 = y0 > 0 ? y0 - 1 : 0;
        x1 = (x1 * w + grid_w - 1) / grid_w + 1;
        y1 = (y1 * h + grid_h - 1) / grid_h + 1;
    }
    x1 = min(x1, w);
    y1 = min(y1, h);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const cudacpu::SurfaceView* view = gpu::device::surface_view(texture.surface);
    const std::size_t texel = std::is_same_v<T, float4> && texture.half ? 8 : sizeof(T);
    if (view == nullptr || view->depth < 1 || view->row_bytes < 0 ||
        static_cast<unsigned long long>(view->row_bytes) / texel < w ||
        static_cast<unsigned long long>(view->height) < h) {
        return;
    }
    const std::size_t run = static_cast<std::size_t>(x1 - x0) * texel;
    const unsigned char* at =
        view->texels + y0 * static_cast<std::size_t>(view->row_bytes) + x0 * texel;
    for (unsigned long long j = y0; j < y1; ++j, at += view->row_bytes) {
        for (std::size_t b = 0; b < run; b += 64) {
            __builtin_prefetch(at + b);
        }
        __builtin_prefetch(at + run - 1);
    }
}
#endif

// Float textures may be half-stored: every access checks the flag the host set. Forced inline on
// the cpu: a float4 returned from a call comes back in two halves.
template <>
__device__ __forceinline__ float4 texture2d<float4>::read(int x, int y) const {
    if (half) {
        return float4_from_half4(
            surf2Dread<ushort4>(surface, x * static_cast<int>(sizeof(ushort4)), y));
    }
    return surf2Dread<float4>(surface, x * static_cast<int>(sizeof(float4)), y);
}

template <>
__device__ __forceinline__ void texture2d<float4>::write(const float4& value, int x, int y) const {
    if (half) {
        surf2Dwrite(half4_from_float4(value), surface, x * static_cast<int>(sizeof(ushort4)), y);
        return;
    }
    surf2Dwrite(value, surface, x * static_cast<int>(sizeof(float4)), y);
}

#if !defined(__CUDACC__)
// The texel of a half-stored 2D texture at addressed indices (xi, yi), or its border colour
// where either index is the border.
__device__ __forceinline__ float4 half_texel_at(const cudacpu::TextureView& view, long xi,
                                                long yi) {
    namespace sampling = cudacpu::sampling;
    ushort4 bits;
    if (xi == sampling::border_index || yi == sampling::border_index) {
        bits = make_ushort4(static_cast<unsigned short>(view.border_bits[0]),
                            static_cast<unsigned short>(view.border_bits[1]),
                            static_cast<unsigned short>(view.border_bits[2]),
                            static_cast<unsigned short>(view.border_bits[3]));
    } else {
        std::memcpy(&bits, sampling::texel_at(view, xi, yi, 0), sizeof bits);
    }
    return float4_from_half4(bits);
}
#endif

// Forced inline on the cpu: a float4 returned from a call comes back in two halves.
template <>
__device__ __forceinline__ float4 texture2d<float4>::sample(float u, float v) const {
    if (!half) {
        return tex2D<float4>(texture, u, v);
    }
#if !defined(__CUDACC__)
    // The cpu takes the four texels straight from the texture, with the indices and address mode
    // a point sample at their normalised centres finds: the centre of texel i scales back to i
    // while i is well inside float precision (NaN and far-off positions take the general path,
    // and so does everything while the block paths are off).
    const cudacpu::TextureView* view =
        gpu::device::block_paths ? gpu::device::texture_view(texture) : nullptr;
    const float x = u * static_cast<float>(width) - 0.5f;
    const float y = v * static_cast<float>(height) - 0.5f;
    constexpr float exact_range = 4194304.0f;  // 2^22
    if (view != nullptr && view->dimensions == 2 && view->channels == 4 &&
        view->channel_bytes == 2 && view->axis[0].scale == static_cast<float>(view->axis[0].n) &&
        view->axis[1].scale == static_cast<float>(view->axis[1].n) && fabsf(x) < exact_range &&
        fabsf(y) < exact_range) {
        namespace sampling = cudacpu::sampling;
        const float left = floorf(x);
        const float top = floorf(y);
        const long column = static_cast<long>(left);
        const long row = static_cast<long>(top);
        const auto texel = [view](long i, long j) __attribute__((always_inline)) {
            return half_texel_at(*view, sampling::address(i, view->axis[0].n, view->axis[0].mode),
                                 sampling::address(j, view->axis[1].n, view->axis[1].mode));
        };
        const auto inside = [](long i, long n) { return i >= 0 && i + 1 < n; };
        if (inside(column, view->axis[0].n) && inside(row, view->axis[1].n)) {
            // Four texels on the texture: every address mode keeps their indices.
            const unsigned char* at = sampling::texel_at(*view, column, row, 0);
            const auto load = [](const unsigned char* p) __attribute__((always_inline)) {
                ushort4 bits;
                std::memcpy(&bits, p, sizeof bits);
                return float4_from_half4(bits);
            };
            const std::size_t below = view->row_bytes;
            const float4 upper = lerp4(load(at), load(at + view->texel_bytes), x - left);
            const float4 lower =
                lerp4(load(at + below), load(at + below + view->texel_bytes), x - left);
            return lerp4(upper, lower, y - top);
        }
        const float4 upper = lerp4(texel(column, row), texel(column + 1, row), x - left);
        const float4 lower = lerp4(texel(column, row + 1), texel(column + 1, row + 1), x - left);
        return lerp4(upper, lower, y - top);
    }
#endif
    // The four nearest texel centres; the sampler's mirror addressing picks those beyond edges.
    const filter_span across = filter_span_at(u, static_cast<float>(width));
    const filter_span down = filter_span_at(v, static_cast<float>(height));
    const auto texel = [this](float s, float t) {
        return float4_from_half4(tex2D<ushort4>(texture, s, t));
    };
    const float4 top =
        lerp4(texel(across.first, down.first), texel(across.second, down.first), across.weight);
    const float4 bottom =
        lerp4(texel(across.first, down.second), texel(across.second, down.second), across.weight);
    return lerp4(top, bottom, down.weight);
}

// Reads along one row (Horizontal) or one column of a float texture stored as halves (Half) or
// floats, for kernels that walk a line, as the blurs do. read(i) is the texture's read at index
// i along the line. The cpu build finds where the line lies once, instead of per texel, while the
// block paths are on; indices off the surface still go through the surface access, which faults
// as it would.
template <bool Horizontal, bool Half>
struct texture2d_line {
    using stored = std::conditional_t<Half, ushort4, float4>;

    __device__ texture2d_line(const texture2d<float4>& source, int fixed)
        : texture(source), fixed(fixed) {
#if !defined(__CUDACC__)
        if (!gpu::device::block_paths) {
            return;
        }
        const cudacpu::SurfaceView* view = gpu::device::surface_view(source.surface);
        constexpr long size = sizeof(stored);
        if (view == nullptr || view->depth < 1 || view->row_bytes < size) {
            return;
        }
        const long columns = view->row_bytes / size;
        const bool inside = fixed >= 0 && (Horizontal ? fixed < view->height : fixed < columns);
        if (!inside) {
            return;
        }
        const std::size_t row = static_cast<std::size_t>(view->row_bytes);
        first = view->texels + static_cast<std::size_t>(fixed) * (Horizontal ? row : size);
        step = Horizontal ? size : row;
        length = Horizontal ? columns : view->height;
#endif
    }

    __device__ float4 read(int i) const {
#if !defined(__CUDACC__)
        if (static_cast<unsigned long>(i) < static_cast<unsigned long>(length)) {
            return read_inside(i);
        }
#endif
        return Horizontal ? texture.read(i, fixed) : texture.read(fixed, i);
    }

    // True when every index from `low` to `high` is on the line, so that read_inside may read
    // them: the loops of a blur then hold no call to the surface access.
    __device__ bool holds(int low, int high) const {
#if !defined(__CUDACC__)
        return low >= 0 && low <= high && high < length;
#else
        return low <= high;
#endif
    }

    // read(i) for an index holds() vouched for.
    __device__ float4 read_inside(int i) const {
#if !defined(__CUDACC__)
        stored value;
        std::memcpy(&value, first + static_cast<std::size_t>(i) * step, sizeof value);
        if constexpr (Half) {
            return float4_from_half4(value);
        } else {
            return value;
        }
#else
        return read(i);
#endif
    }

    const texture2d<float4>& texture;
    int fixed;

#if !defined(__CUDACC__)
  private:
    const unsigned char* first = nullptr;
    std::size_t step = 0;
    long length = 0;
#endif
};

}  // namespace talvoren::device
