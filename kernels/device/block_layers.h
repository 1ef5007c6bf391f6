#include "talvoren/gpu/device_prelude.h"

// The cpu's block of a pass that makes each destination pixel from several sources read at the
// pixel (each as BlockFetch reads it, some filtered), a row at a time, four pixels at once, with
// every per-block choice made once.
#pragma once

#include <cstring>
#include <tuple>
#include <type_traits>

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

// One source read at the pixels of one block of the destination as BlockFetch reads it: a
// same-extent texture directly, a one-texel texture once, and with Filtered a half-stored
// texture of another extent through BlockSamples. prepare() is false for any other.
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
            mode_ = Mode::samples;
            return samples_.prepare(source_, destination, x0, y0);
        }
        return false;
    }

    // (x, y) a pixel of the block inside the destination.
    __device__ __forceinline__ float4 operator()(int x, int y) const {
        switch (mode_) {
            case Mode::direct:
                return direct_.read(x, y);
            case Mode::one_texel:
                return texel_;
            default:
                if constexpr (Filtered) {
                    return samples_.at(x - x0_, y - y0_);
                }
                return texel_;
        }
    }

  private:
    enum class Mode { direct, one_texel, samples };
    struct NoSamples {};

    const texture2d<float4>& source_;
    DirectTexels direct_;
    Mode mode_ = Mode::direct;
    float4 texel_{};
    int x0_ = 0;
    int y0_ = 0;
    std::conditional_t<Filtered, BlockSamples, NoSamples> samples_;
};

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
    if (!detail::BlockRows::first_thread()) {
        return false;
    }
    const detail::BlockRows out(destination);
    if (out.texels.texels == nullptr || out.columns == 0) {
        return false;
    }
    const int x0 = static_cast<int>(out.x0);
    const int y0 = static_cast<int>(out.y0);
    // Made in place: a filtered layer's samples are some 17 KB.
    std::tuple<detail::LayerTexels<Filtered>...> reads(layers.texture...);
    const bool ready = std::apply(
        [&](auto&... read) { return (... && read.prepare(destination, x0, y0)); }, reads);
    if (!ready) {
        return false;
    }
    gpu::device::block_done = true;
    const bool half = destination.half;
    const int columns = static_cast<int>(out.columns);
    std::apply(
        [&](const auto&... read) {
            for (std::size_t j = 0; j < out.rows; ++j) {
                unsigned char* row = out.row(j);
                const int y = y0 + static_cast<int>(j);
                for (int i = 0; i < columns; i += 4) {
                    const int count = min(4, columns - i);
                    const Channels<detail::lanes4> value =
                        pixel(detail::gather4(read, x0 + i, y, count)...);
                    for (int k = 0; k < count; ++k) {
                        const float4 texel = detail::texel_of(value, k);
                        const std::size_t at = static_cast<std::size_t>(i + k);
                        if (half) {
                            const ushort4 bits = half4_from_float4(texel);
                            std::memcpy(row + at * sizeof bits, &bits, sizeof bits);
                        } else {
                            std::memcpy(row + at * sizeof texel, &texel, sizeof texel);
                        }
                    }
                }
            }
        },
        reads);
    return true;
#endif
}

}  // namespace talvoren::device
