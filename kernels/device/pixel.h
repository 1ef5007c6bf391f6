#include "talvoren/gpu/device_prelude.h"

// Per-pixel helpers shared by the image kernels of the bloom path, the blurs and the morphology.
#pragma once

#include "talvoren/gpu/kernels/cuda/texel.h"
#include "talvoren/gpu/kernels/cuda/texture2d.h"

namespace talvoren::device {

// The pixel this thread computes.
__device__ inline int2 thread_pixel() {
    return make_int2(static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x),
                     static_cast<int>(blockIdx.y * blockDim.y + threadIdx.y));
}

// Runs body(p) for this thread's pixel p. The cpu runner calls the threads of a block one after
// another, so there the block's first thread runs it for the pixels of all of them, in their
// order, with threadIdx set as for each, and the runner skips the rest: one kernel call per
// block instead of one per pixel, with the arguments at hand across the loop. With cudacpu's
// block paths off each thread runs its own pixel, as on a GPU.
template <typename Body>
__device__ __forceinline__ void for_thread_pixels(const Body& body) {
#if defined(__CUDACC__)
    body(thread_pixel());
#else
    const uint3 first = threadIdx;
    if (!gpu::device::block_paths || first.x != 0 || first.y != 0 || first.z != 0) {
        body(thread_pixel());
        return;
    }
    for (unsigned z = 0; z < blockDim.z; ++z) {
        for (unsigned y = 0; y < blockDim.y; ++y) {
            for (unsigned x = 0; x < blockDim.x; ++x) {
                threadIdx = uint3{x, y, z};
                body(thread_pixel());
            }
        }
    }
    gpu::device::block_done = true;
#endif
}

// for_thread_pixels for the pixels that lie inside `texture` (the grid rounds up to whole
// blocks).
template <typename Body>
__device__ __forceinline__ void for_pixels_in(const texture2d<float4>& texture, const Body& body) {
    for_thread_pixels([&](int2 p) TALVOREN_INLINE_BODY {
        if (texture.contains(p.x, p.y)) {
            body(p);
        }
    });
}

__device__ inline bool same_extent(const texture2d<float4>& a, const texture2d<float4>& b) {
    return a.width == b.width && a.height == b.height;
}

// The source at the destination's pixel (x, y): the texel itself when both have one extent,
// else the source filtered at the pixel's normalised centre. Forced inline: a float4 returned
// from a call comes back in two halves through memory.
__device__ __forceinline__ float4 fetch_at(const texture2d<float4>& source,
                                           const texture2d<float4>& destination, int x, int y) {
    if (same_extent(source, destination)) {
        return source.read(x, y);
    }
#if !defined(__CUDACC__)
    // A single texel under mirror addressing: every filtered read is that texel (for finite
    // values, which interpolate to themselves).
    if (gpu::device::block_paths && source.width == 1 && source.height == 1) {
        const float4 texel = source.read(0, 0);
        if (isfinite(texel.x) && isfinite(texel.y) && isfinite(texel.z) && isfinite(texel.w)) {
            return texel;
        }
    }
#endif
    const float2 uv = destination.normalized_at(x, y);
    return source.sample(uv.x, uv.y);
}

#if !defined(__CUDACC__)
// The cpu's filtered reads of a half-stored texture at the pixel centres of one block of a
// destination, as fetch_at gives them: the four texels of a read are interpolated across, then
// down, so each source row the block touches is interpolated across once for all the block's
// rows that read it, with the same arithmetic. For blocks up to 32 x 32 pixels that read no more
// source rows than they have rows (enlargements, and no reduction).
class BlockSamples {
  public:
    static constexpr int largest_block = 32;

    // False when the texture or the block is not one this handles.
    __device__ bool prepare(const texture2d<float4>& source, const texture2d<float4>& destination,
                            int x0, int y0) {
        const cudacpu::TextureView* view = gpu::device::texture_view(source.texture);
        if (!source.half || view == nullptr || view->dimensions != 2 || view->channels != 4 ||
            view->channel_bytes != 2 ||
            view->axis[0].scale != static_cast<float>(view->axis[0].n) ||
            view->axis[1].scale != static_cast<float>(view->axis[1].n) ||
            blockDim.x > largest_block || blockDim.y > largest_block) {
            return false;
        }
        columns_ = static_cast<int>(min(static_cast<unsigned long long>(blockDim.x),
                                        destination.width - static_cast<unsigned long long>(x0)));
        const int rows =
            static_cast<int>(min(static_cast<unsigned long long>(blockDim.y),
                                 destination.height - static_cast<unsigned long long>(y0)));
        constexpr float exact_range = 4194304.0f;  // 2^22, as sample() has it
        for (int i = 0; i < columns_; ++i) {
            const float x =
                destination.normalized_at(x0 + i, y0).x * static_cast<float>(source.width) - 0.5f;
            if (!(fabsf(x) < exact_range)) {
                return false;
            }
            const float left = floorf(x);
            const long column = static_cast<long>(left);
            left_[i] = cudacpu::sampling::address(column, view->axis[0].n, view->axis[0].mode);
            right_[i] = cudacpu::sampling::address(column + 1, view->axis[0].n, view->axis[0].mode);
            across_[i] = x - left;
        }
        for (int j = 0; j < rows; ++j) {
            const float y =
                destination.normalized_at(x0, y0 + j).y * static_cast<float>(source.height) - 0.5f;
            if (!(fabsf(y) < exact_range)) {
                return false;
            }
            const float top = floorf(y);
            row_[j] = static_cast<long>(top);
            down_[j] = y - top;
        }
        first_row_ = row_[0];
        const long source_rows = row_[rows - 1] + 2 - first_row_;
        if (source_rows > max_rows) {
            return false;
        }
        namespace sampling = cudacpu::sampling;
        // The texels the columns read, from the leftmost to the rightmost: each converted once
        // per row when they lie within a short run (as enlargements read them).
        long low = left_[0];
        long high = left_[0];
        bool on_texture = true;
        for (int i = 0; i < columns_; ++i) {
            on_texture = on_texture && left_[i] != sampling::border_index &&
                         right_[i] != sampling::border_index;
            low = min(low, min(left_[i], right_[i]));
            high = max(high, max(left_[i], right_[i]));
        }
        const bool run = on_texture && high - low < max_run;
        long source_row[max_rows];
        for (long r = 0; r < source_rows; ++r) {
            source_row[r] = sampling::address(first_row_ + r, view->axis[1].n, view->axis[1].mode);
            // The rows are far apart in memory: asked for at once, they arrive together.
            if (run && source_row[r] != sampling::border_index) {
                const unsigned char* first = sampling::texel_at(*view, low, source_row[r], 0);
                __builtin_prefetch(first);
                __builtin_prefetch(first + (high - low) * view->texel_bytes);
            }
        }
        for (long r = 0; r < source_rows; ++r) {
            const long yi = source_row[r];
            if (run && yi != sampling::border_index) {
                float4 texels[max_run];
                for (long t = 0; t <= high - low; ++t) {
                    texels[t] = half_texel_at(*view, low + t, yi);
                }
                for (int i = 0; i < columns_; ++i) {
                    across_rows_[r][i] =
                        lerp4(texels[left_[i] - low], texels[right_[i] - low], across_[i]);
                }
                continue;
            }
            for (int i = 0; i < columns_; ++i) {
                across_rows_[r][i] = lerp4(half_texel_at(*view, left_[i], yi),
                                           half_texel_at(*view, right_[i], yi), across_[i]);
            }
        }
        return true;
    }

    // The read at pixel (i, j) of the block.
    __device__ __forceinline__ float4 at(int i, int j) const {
        const long r = row_[j] - first_row_;
        return lerp4(across_rows_[r][i], across_rows_[r + 1][i], down_[j]);
    }

    // The same in vector lanes, lerp4's arithmetic without the round trip through a float4.
    __device__ __forceinline__ detail::lanes4 at_lanes(int i, int j) const {
        const long r = row_[j] - first_row_;
        detail::lanes4 upper;
        detail::lanes4 lower;
        std::memcpy(&upper, &across_rows_[r][i], sizeof upper);
        std::memcpy(&lower, &across_rows_[r + 1][i], sizeof lower);
        return upper + (lower - upper) * down_[j];
    }

  private:
    static constexpr int max_rows = largest_block + 2;
    static constexpr long max_run = largest_block + 2;

    int columns_ = 0;
    long first_row_ = 0;
    long left_[largest_block];  // addressed texel indices of each column's read
    long right_[largest_block];
    float across_[largest_block];
    long row_[largest_block];
    float down_[largest_block];
    float4 across_rows_[max_rows][largest_block];
};
#endif

#if !defined(__CUDACC__)
// The cpu's direct access to the texels of a float texture whose surface it sees whole: read()
// and write() without finding the surface again for every texel. Null texels when it does not,
// or when the block paths are off.
struct DirectTexels {
    unsigned char* texels = nullptr;
    std::size_t row_bytes = 0;
    bool half = false;

    __device__ explicit DirectTexels(const texture2d<float4>& texture) : half(texture.half) {
        if (!gpu::device::block_paths) {
            return;
        }
        const cudacpu::SurfaceView* view = gpu::device::surface_view(texture.surface);
        const long texel_bytes = half ? sizeof(ushort4) : sizeof(float4);
        if (view != nullptr && view->depth >= 1 &&
            static_cast<unsigned long long>(view->row_bytes / texel_bytes) >= texture.width &&
            static_cast<unsigned long long>(view->height) >= texture.height) {
            texels = view->texels;
            row_bytes = static_cast<std::size_t>(view->row_bytes);
        }
    }

    // (x, y) inside the texture.
    __device__ __forceinline__ float4 read(int x, int y) const {
        const unsigned char* at = texels + static_cast<std::size_t>(y) * row_bytes;
        if (half) {
            ushort4 bits;
            std::memcpy(&bits, at + static_cast<std::size_t>(x) * sizeof bits, sizeof bits);
            return float4_from_half4(bits);
        }
        float4 value;
        std::memcpy(&value, at + static_cast<std::size_t>(x) * sizeof value, sizeof value);
        return value;
    }

    // read() in vector lanes.
    __device__ __forceinline__ detail::lanes4 read_lanes(int x, int y) const {
        const unsigned char* at = texels + static_cast<std::size_t>(y) * row_bytes;
        if (half) {
            ushort4 bits;
            std::memcpy(&bits, at + static_cast<std::size_t>(x) * sizeof bits, sizeof bits);
            return detail::lanes(float4_from_half4(bits));
        }
        detail::lanes4 value;
        std::memcpy(&value, at + static_cast<std::size_t>(x) * sizeof value, sizeof value);
        return value;
    }

    __device__ __forceinline__ void write(const float4& value, int x, int y) const {
        unsigned char* at = texels + static_cast<std::size_t>(y) * row_bytes;
        if (half) {
            const ushort4 bits = half4_from_float4(value);
            std::memcpy(at + static_cast<std::size_t>(x) * sizeof bits, &bits, sizeof bits);
            return;
        }
        std::memcpy(at + static_cast<std::size_t>(x) * sizeof value, &value, sizeof value);
    }
};
#endif

// texture.read(x, y) for texels inside the texture, resolved once per block on the cpu.
class BlockRead {
  public:
    __device__ explicit BlockRead(const texture2d<float4>& texture)
        : texture_(texture)
#if !defined(__CUDACC__)
          ,
          direct_(texture)
#endif
    {
    }

    __device__ __forceinline__ float4 operator()(int x, int y) const {
#if !defined(__CUDACC__)
        if (direct_.texels != nullptr) {
            return direct_.read(x, y);
        }
#endif
        return texture_.read(x, y);
    }

#if !defined(__CUDACC__)
    __device__ const DirectTexels& direct() const {
        return direct_;
    }
#endif

  private:
    const texture2d<float4>& texture_;
#if !defined(__CUDACC__)
    DirectTexels direct_;
#endif
};

// destination.write(value, x, y) for pixels inside the destination, resolved once per block on
// the cpu.
class BlockStore {
  public:
    __device__ explicit BlockStore(const texture2d<float4>& destination)
        : destination_(destination)
#if !defined(__CUDACC__)
          ,
          direct_(destination)
#endif
    {
    }

    __device__ __forceinline__ void operator()(const float4& value, int x, int y) const {
#if !defined(__CUDACC__)
        if (direct_.texels != nullptr) {
            direct_.write(value, x, y);
            return;
        }
#endif
        destination_.write(value, x, y);
    }

  private:
    const texture2d<float4>& destination_;
#if !defined(__CUDACC__)
    DirectTexels direct_;
#endif
};

// fetch_at(source, destination, x, y) for the pixels of one block, (x, y) inside the
// destination. On the cpu, while the block paths are on, a same-extent source is read directly
// and a one-texel source once; a Filtered fetch also takes the filtered reads of a half-stored
// source from BlockSamples, prepared by the block's first thread (which runs the block's pixels,
// see for_thread_pixels); those samples take some 17 KB of stack.
template <bool Filtered = false>
class BlockFetch {
  public:
    __device__ BlockFetch(const texture2d<float4>& source, const texture2d<float4>& destination)
        : source_(source),
          destination_(destination)
#if !defined(__CUDACC__)
          ,
          direct_(source)
#endif
    {
#if !defined(__CUDACC__)
        if (same_extent(source, destination)) {
            same_ = direct_.texels != nullptr;
            return;
        }
        if (!gpu::device::block_paths) {
            return;
        }
        if (source.width == 1 && source.height == 1) {
            // See fetch_at: the texel, once, for the whole block.
            single_ = fetch_at(source, destination, 0, 0);
            one_texel_ = true;
            return;
        }
        if constexpr (Filtered) {
            const bool first_thread = threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0;
            x0_ = static_cast<int>(blockIdx.x * blockDim.x);
            y0_ = static_cast<int>(blockIdx.y * blockDim.y);
            prepared_ = first_thread && destination.contains(x0_, y0_) &&
                        samples_.prepare(source, destination, x0_, y0_);
        }
#endif
    }

    __device__ __forceinline__ float4 operator()(int x, int y) const {
#if !defined(__CUDACC__)
        if (same_) {
            return direct_.read(x, y);
        }
        if (one_texel_) {
            return single_;
        }
        if constexpr (Filtered) {
            if (prepared_) {
                return samples_.at(x - x0_, y - y0_);
            }
        }
#endif
        return fetch_at(source_, destination_, x, y);
    }

  private:
    const texture2d<float4>& source_;
    const texture2d<float4>& destination_;
#if !defined(__CUDACC__)
    struct NoSamples {};
    DirectTexels direct_;
    bool same_ = false;
    bool one_texel_ = false;
    float4 single_{};
    bool prepared_ = false;
    int x0_ = 0;
    int y0_ = 0;
    std::conditional_t<Filtered, BlockSamples, NoSamples> samples_;
#endif
};

// Index i folded into [0, n) as the samplers' mirror addressing does.
__device__ inline int mirror_index(int i, int n) {
    if (i >= 0 && i < n) {
        return i;
    }
    const int period = 2 * n;
    int m = i % period;
    m = m < 0 ? m + period : m;
    return m < n ? m : period - 1 - m;
}

// Rec. 709 luminance.
__device__ inline float luminance(const float3& c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

__device__ inline float luminance(const float4& c) {
    return luminance(make_float3(c.x, c.y, c.z));
}

__device__ inline float4 scale3(const float4& c, float s) {
    return make_float4(c.x * s, c.y * s, c.z * s, c.w);
}

// Largest finite half float: the glow textures store halves.
constexpr float light_limit = 65504.0f;

// A channel as light: NaN becomes 0, negatives become 0, +inf becomes the half-float maximum.
__device__ inline float light(float v) {
    return v > 0.0f ? min(v, light_limit) : 0.0f;
}

__device__ inline float4 light(const float4& c) {
    return make_float4(light(c.x), light(c.y), light(c.z), light(c.w));
}

// A gain or amount: NaN and negatives become 0, +inf the half-float maximum.
__device__ inline float gain(float v) {
    return light(v);
}

}  // namespace talvoren::device
