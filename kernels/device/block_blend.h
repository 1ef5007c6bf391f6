#include "talvoren/gpu/device_prelude.h"

// The cpu's block of a blend a row at a time: each destination pixel made from the texels of a
// frame, two layers read filtered and a mask, with every per-block choice made once.
#pragma once

#include "kernels/device/block_copy.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace detail {

// One source of a blend, read at the pixels of one block of the destination as BlockFetch reads
// it: a same-extent texture directly, a one-texel texture once, and with Filtered a half-stored
// texture of another extent through BlockSamples. prepare() is false for any other.
template <bool Filtered>
class BlockLayer {
  public:
    __device__ explicit BlockLayer(const texture2d<float4>& source) : direct_(source) {}

    __device__ bool prepare(const texture2d<float4>& source, const texture2d<float4>& destination,
                            int x0, int y0) {
        x0_ = x0;
        y0_ = y0;
        if (same_extent(source, destination)) {
            mode_ = Mode::direct;
            return direct_.texels != nullptr;
        }
        if (source.width == 1 && source.height == 1) {
            texel_ = source.read(0, 0);
            mode_ = Mode::one_texel;
            return isfinite(texel_.x) && isfinite(texel_.y) && isfinite(texel_.z) &&
                   isfinite(texel_.w);
        }
        if constexpr (Filtered) {
            mode_ = Mode::samples;
            return samples_.prepare(source, destination, x0, y0);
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

    DirectTexels direct_;
    Mode mode_ = Mode::direct;
    float4 texel_{};
    int x0_ = 0;
    int y0_ = 0;
    std::conditional_t<Filtered, BlockSamples, NoSamples> samples_;
};

template <bool Half, class Pixel>
__device__ __forceinline__ void store_block_rows(const BlockRows& out, const Pixel& pixel) {
    for (std::size_t j = 0; j < out.rows; ++j) {
        unsigned char* row = out.row(j);
        const int y = static_cast<int>(out.y0 + j);
        for (std::size_t i = 0; i < out.columns; ++i) {
            const float4 value = pixel(static_cast<int>(out.x0 + i), y);
            if constexpr (Half) {
                const ushort4 bits = half4_from_float4(value);
                std::memcpy(row + i * sizeof bits, &bits, sizeof bits);
            } else {
                std::memcpy(row + i * sizeof value, &value, sizeof value);
            }
        }
    }
}

}  // namespace detail
#endif

// On the cpu, while the block paths are on, the block's first thread stores
// blend(frame, blurred, glow, mask) for each pixel of its block inside `destination`, each
// source read at the pixel as BlockFetch reads it (blurred and glow filtered), and ends the
// block: true then. False on a GPU and wherever the per-pixel code must run: a surface not seen
// whole, a source of another extent that is not a half-stored layer, a non-finite one-texel
// source.
template <class Blend>
__device__ bool blended_block_rows(const texture2d<float4>& destination,
                                   const texture2d<float4>& frame, const texture2d<float4>& blurred,
                                   const texture2d<float4>& glow, const texture2d<float4>& mask,
                                   const Blend& blend) {
#if defined(__CUDACC__)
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
    detail::BlockLayer<false> frame_texels(frame);
    detail::BlockLayer<false> mask_texels(mask);
    if (!frame_texels.prepare(frame, destination, x0, y0) ||
        !mask_texels.prepare(mask, destination, x0, y0)) {
        return false;
    }
    detail::BlockLayer<true> blurred_texels(blurred);
    detail::BlockLayer<true> glow_texels(glow);
    if (!blurred_texels.prepare(blurred, destination, x0, y0) ||
        !glow_texels.prepare(glow, destination, x0, y0)) {
        return false;
    }
    gpu::device::block_done = true;
    const auto pixel = [&](int x, int y) TALVOREN_INLINE_BODY {
        return blend(frame_texels(x, y), blurred_texels(x, y), glow_texels(x, y),
                     mask_texels(x, y));
    };
    if (destination.half) {
        detail::store_block_rows<true>(out, pixel);
    } else {
        detail::store_block_rows<false>(out, pixel);
    }
    return true;
#endif
}

}  // namespace talvoren::device
