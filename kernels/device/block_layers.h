#include "talvoren/gpu/device_prelude.h"

// The cpu's block of a pass that makes each destination pixel from several sources read at the
// pixel (each as BlockFetch reads it, some filtered), a row at a time, four pixels at once, with
// every per-block choice made once.
#pragma once

#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "kernels/device/block_copy.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// A source of a layered pass; Filtered as for BlockFetch.
template <bool Filtered>
struct Layer {
    const texture2d<float4>& texture;
};

template <bool Filtered = false>
__device__ inline Layer<Filtered> layer(const texture2d<float4>& texture) {
    return {texture};
}

#if !defined(__CUDACC__)
namespace detail {

// The cpu's filtered reads of a float texture at the pixel centres of one block of a
// destination, as its sampler gives them (cudacpu::sampling::sample): the taps of each column
// and row found once for the block, the four texels read straight from memory and weighed with
// the sampler's own lerp.
class FloatSamples {
  public:
    static constexpr int largest_block = 32;

    // False when the texture or the block is not one this handles.
    __device__ bool prepare(const texture2d<float4>& source, const texture2d<float4>& destination,
                            int x0, int y0) {
        namespace sampling = cudacpu::sampling;
        view_ = source.half ? nullptr : gpu::device::texture_view(source.texture);
        if (view_ == nullptr || !view_->float32 || !view_->linear || view_->dimensions != 2 ||
            view_->channels != 4 || view_->texel_bytes != sizeof(float4) ||
            sampling::single_texel(*view_) || blockDim.x > largest_block ||
            blockDim.y > largest_block) {
            return false;
        }
        const int columns =
            static_cast<int>(min(static_cast<unsigned long long>(blockDim.x),
                                 destination.width - static_cast<unsigned long long>(x0)));
        const int rows =
            static_cast<int>(min(static_cast<unsigned long long>(blockDim.y),
                                 destination.height - static_cast<unsigned long long>(y0)));
        const auto on_texture = [](const sampling::LinearTap& tap) {
            return tap.i0 != sampling::border_index && tap.i1 != sampling::border_index;
        };
        for (int i = 0; i < columns; ++i) {
            across_[i] =
                sampling::linear_tap(view_->axis[0], destination.normalized_at(x0 + i, y0).x);
            if (!on_texture(across_[i])) {
                return false;
            }
        }
        for (int j = 0; j < rows; ++j) {
            down_[j] =
                sampling::linear_tap(view_->axis[1], destination.normalized_at(x0, y0 + j).y);
            if (!on_texture(down_[j])) {
                return false;
            }
        }
        return true;
    }

    // The read at pixel (i, j) of the block.
    __device__ __forceinline__ float4 at(int i, int j) const {
        namespace sampling = cudacpu::sampling;
        const sampling::LinearTap& tx = across_[i];
        const sampling::LinearTap& ty = down_[j];
        const float4 row0 = sampling::lerp(texel(tx.i0, ty.i0), texel(tx.i1, ty.i0), tx.weight);
        const float4 row1 = sampling::lerp(texel(tx.i0, ty.i1), texel(tx.i1, ty.i1), tx.weight);
        return sampling::lerp(row0, row1, ty.weight);
    }

  private:
    __device__ __forceinline__ float4 texel(long x, long y) const {
        float4 value;
        std::memcpy(&value, cudacpu::sampling::texel_at(*view_, x, y, 0), sizeof value);
        return value;
    }

    const cudacpu::TextureView* view_ = nullptr;
    cudacpu::sampling::LinearTap across_[largest_block];
    cudacpu::sampling::LinearTap down_[largest_block];
};

// Four texels in lanes as the four channels' lanes, or back: a 4 x 4 transpose.
__device__ __forceinline__ Channels<lanes4> transposed(const lanes4& a, const lanes4& b,
                                                       const lanes4& c, const lanes4& d) {
    const lanes4 low01 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const lanes4 low23 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const lanes4 high01 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const lanes4 high23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    return {__builtin_shufflevector(low01, low23, 0, 1, 4, 5),
            __builtin_shufflevector(low01, low23, 2, 3, 6, 7),
            __builtin_shufflevector(high01, high23, 0, 1, 4, 5),
            __builtin_shufflevector(high01, high23, 2, 3, 6, 7)};
}

// gather4 of a read that gives its texels in lanes.
template <typename Read>
__device__ __forceinline__ Channels<lanes4> gather_lanes4(const Read& read, int x, int y,
                                                          int count) {
    return transposed(read(x, y), read(x + (count > 1 ? 1 : 0), y),
                      read(x + (count > 2 ? 2 : count - 1), y),
                      read(x + (count > 3 ? 3 : count - 1), y));
}

// Up to run_columns texels of a block row, four to a Channels of vector lanes.
constexpr int run_columns = 32;
using QuadRun = Channels<lanes4>[run_columns / 4];

// One source read at the pixels of one block of the destination as BlockFetch reads it: a
// same-extent texture directly, a one-texel texture once, and with Filtered a texture of another
// extent through BlockSamples (half-stored) or FloatSamples (float). prepare() is false for any
// other.
template <bool Filtered>
class LayerTexels {
  public:
    __device__ explicit LayerTexels(const texture2d<float4>& source)
        : source_(source), direct_(source) {}

    __device__ bool prepare(const texture2d<float4>& destination, int x0, int y0) {
        x0_ = x0;
        y0_ = y0;
        if (same_extent(source_, destination)) {
            mode_ = Mode::direct;
            return direct_.texels != nullptr;
        }
        if (source_.width == 1 && source_.height == 1) {
            texel_ = source_.read(0, 0);
            mode_ = Mode::one_texel;
            return isfinite(texel_.x) && isfinite(texel_.y) && isfinite(texel_.z) &&
                   isfinite(texel_.w);
        }
        if constexpr (Filtered) {
            if (!source_.half) {
                mode_ = Mode::float_samples;
                return float_samples_.prepare(source_, destination, x0, y0);
            }
            mode_ = Mode::samples;
            return samples_.prepare(source_, destination, x0, y0);
        }
        return false;
    }

    // Texels x .. x + columns - 1 of row y (at most run_columns, all inside the block), as
    // gather4 gives them from operator(): the mode chosen once for the run.
    __device__ __forceinline__ void fill(QuadRun& run, int x, int y, int columns) const {
        const auto quads = [&](const auto& read) TALVOREN_INLINE_BODY {
            for (int i = 0; i < columns; i += 4) {
                run[i / 4] = gather4(read, x + i, y, min(4, columns - i));
            }
        };
        const auto lane_quads = [&](const auto& read) TALVOREN_INLINE_BODY {
            for (int i = 0; i < columns; i += 4) {
                run[i / 4] = gather_lanes4(read, x + i, y, min(4, columns - i));
            }
        };
        switch (mode_) {
            case Mode::direct:
                lane_quads([&](int u, int v)
                               TALVOREN_INLINE_BODY { return direct_.read_lanes(u, v); });
                return;
            case Mode::one_texel: {
                const Channels<lanes4> same = gather4(*this, x, y, 1);
                for (int i = 0; i < columns; i += 4) {
                    run[i / 4] = same;
                }
                return;
            }
            case Mode::float_samples:
                if constexpr (Filtered) {
                    quads([&](int u, int v)
                              TALVOREN_INLINE_BODY { return float_samples_.at(u - x0_, v - y0_); });
                }
                return;
            default:
                if constexpr (Filtered) {
                    lane_quads([&](int u, int v) TALVOREN_INLINE_BODY {
                        return samples_.at_lanes(u - x0_, v - y0_);
                    });
                }
                return;
        }
    }

    // (x, y) a pixel of the block inside the destination.
    __device__ __forceinline__ float4 operator()(int x, int y) const {
        switch (mode_) {
            case Mode::direct:
                return direct_.read(x, y);
            case Mode::one_texel:
                return texel_;
            case Mode::float_samples:
                if constexpr (Filtered) {
                    return float_samples_.at(x - x0_, y - y0_);
                }
                return texel_;
            default:
                if constexpr (Filtered) {
                    return samples_.at(x - x0_, y - y0_);
                }
                return texel_;
        }
    }

  private:
    enum class Mode { direct, one_texel, samples, float_samples };
    struct NoSamples {};

    const texture2d<float4>& source_;
    DirectTexels direct_;
    Mode mode_ = Mode::direct;
    float4 texel_{};
    int x0_ = 0;
    int y0_ = 0;
    std::conditional_t<Filtered, BlockSamples, NoSamples> samples_;
    std::conditional_t<Filtered, FloatSamples, NoSamples> float_samples_;
};

// The first `count` of four texels in lanes into a row of float or half-stored texels from
// column `at`.
__device__ __forceinline__ void store4(unsigned char* row, std::size_t at,
                                       const Channels<lanes4>& value, int count, bool half) {
    const Channels<lanes4> texel_lanes = transposed(value.x, value.y, value.z, value.w);
    const lanes4 texels[4] = {texel_lanes.x, texel_lanes.y, texel_lanes.z, texel_lanes.w};
    if (count == 4 && !half) {
        // Four stores of one vector each; a count the compiler cannot see becomes a string copy,
        // whose start-up costs more than the four.
        for (int k = 0; k < 4; ++k) {
            std::memcpy(row + (at + static_cast<std::size_t>(k)) * sizeof(lanes4), &texels[k],
                        sizeof(lanes4));
        }
        return;
    }
    for (int k = 0; k < count; ++k) {
        const std::size_t column = at + static_cast<std::size_t>(k);
        if (half) {
            const ushort4 bits = half4_from_float4(from_lanes(texels[k]));
            std::memcpy(row + column * sizeof bits, &bits, sizeof bits);
        } else {
            std::memcpy(row + column * sizeof(lanes4), &texels[k], sizeof(lanes4));
        }
    }
}

}  // namespace detail
#endif

#if !defined(__CUDACC__)
namespace detail {

// The cpu's block of quad_block_rows up to its pixels: each layer's run of a row read into lanes
// first (as quad_block_rows says), then run(row, first, length, half, runs...) with the run's
// columns first .. first + length - 1 of the destination's row (its bytes from `row`, half the
// destination's storage). Ends the block: true then; false where quad_block_rows is.
template <typename Run, bool... Filtered>
__device__ inline bool layered_runs(const texture2d<float4>& destination, const Run& run,
                                    const Layer<Filtered>&... layers) {
    if (!BlockRows::first_thread()) {
        return false;
    }
    const BlockRows out(destination);
    if (out.texels.texels == nullptr || out.columns == 0) {
        return false;
    }
    const int x0 = static_cast<int>(out.x0);
    const int y0 = static_cast<int>(out.y0);
    // Made in place: a filtered layer's samples are some 17 KB.
    std::tuple<LayerTexels<Filtered>...> reads(layers.texture...);
    const bool ready = std::apply(
        [&](auto&... read) { return (... && read.prepare(destination, x0, y0)); }, reads);
    if (!ready) {
        return false;
    }
    gpu::device::block_done = true;
    const bool half = destination.half;
    const int columns = static_cast<int>(out.columns);
    constexpr std::size_t count = sizeof...(Filtered);
    QuadRun runs[count];
    [&]<std::size_t... L>(std::index_sequence<L...>) {
        for (std::size_t j = 0; j < out.rows; ++j) {
            unsigned char* row = out.row(j);
            const int y = y0 + static_cast<int>(j);
            for (int first = 0; first < columns; first += run_columns) {
                const int length = min(run_columns, columns - first);
                (std::get<L>(reads).fill(runs[L], x0 + first, y, length), ...);
                run(row, first, length, half, runs[L]...);
            }
        }
    }
    (std::make_index_sequence<count>{});
    return true;
}

}  // namespace detail
#endif

// On the cpu, while the block paths are on, the block's first thread stores pixel(texels...) for
// each pixel of its block inside `destination`, four pixels of a row at once: texels[i] the
// Channels of layer i at those pixels in vector lanes, read as BlockFetch<Filtered i> reads
// them, and pixel's result the Channels of the four destination texels. pixel is the per-pixel
// arithmetic written for Channels<float> and Channels<detail::lanes4> alike. Ends the block:
// true then. False on a GPU and wherever the per-pixel code must run: a surface not seen whole,
// a source of another extent that is not a filtered half-stored one, a non-finite one-texel
// source. The caller prefetches what it reads.
template <typename Pixel, bool... Filtered>
__device__ inline bool quad_block_rows(const texture2d<float4>& destination, const Pixel& pixel,
                                       const Layer<Filtered>&... layers) {
#if defined(__CUDACC__)
    (void)destination, (void)pixel, ((void)layers, ...);
    return false;
#else
    return detail::layered_runs(
        destination,
        [&](unsigned char* row, int first, int length, bool half, const auto&... runs)
            TALVOREN_INLINE_BODY {
                for (int i = 0; i < length; i += 4) {
                    detail::store4(row, static_cast<std::size_t>(first + i), pixel(runs[i / 4]...),
                                   min(4, length - i), half);
                }
            },
        layers...);
#endif
}

}  // namespace talvoren::device
