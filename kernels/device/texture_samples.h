#include "talvoren/gpu/device_prelude.h"

// Filtered reads of a float texture with the choice of how made once: on the cpu a plain 2D
// float texture's bilinear reads are taken from its texels as its texture unit takes them.
#pragma once

#include "kernels/device/block_layers.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"

#include <cstring>

namespace talvoren::device {

// texture.sample(u, v), the texture resolved once (per block on the cpu).
class TextureSamples {
  public:
    TextureSamples() = default;
    __device__ explicit TextureSamples(const texture2d<float4>& texture) : texture_(&texture) {
#if !defined(__CUDACC__)
        if (!gpu::device::block_paths || texture.half) {
            return;
        }
        const cudacpu::TextureView* view = gpu::device::texture_view(texture.texture);
        // What the sampler's general read does for a 2D float texture of four channels.
        if (view != nullptr && view->float32 && view->linear && view->dimensions == 2 &&
            view->channels == 4 && view->channel_bytes == 4 &&
            !cudacpu::sampling::single_texel(*view)) {
            view_ = view;
            std::memcpy(&border_, view->border, sizeof border_);
        }
#endif
    }

    __device__ __forceinline__ float4 operator()(float u, float v) const {
#if !defined(__CUDACC__)
        if (view_ != nullptr) {
            const cudacpu::sampling::LinearTap tx =
                cudacpu::sampling::linear_tap(view_->axis[0], u);
            const cudacpu::sampling::LinearTap ty =
                cudacpu::sampling::linear_tap(view_->axis[1], v);
            return detail::from_lanes(weighed(tx.i0, tx.i1, tx.weight, ty.i0, ty.i1, ty.weight));
        }
#endif
        return texture_->sample(u, v);
    }

#if !defined(__CUDACC__)
    // The reads at four points (u[i], v[i]), as the four texels' Channels in vector lanes: for
    // the lanes i < count whose `wanted` is set what operator() gives, the taps of the four found
    // in vector lanes; 0 in the others.
    template <typename Mask>
    __device__ __forceinline__ Channels<detail::lanes4> operator()(const detail::lanes4& u,
                                                                   const detail::lanes4& v,
                                                                   const Mask& wanted,
                                                                   int count) const {
        detail::lanes4 out[4] = {};
        if (view_ == nullptr) {
            for (int i = 0; i < count; ++i) {
                if (wanted[i] != 0) {
                    out[i] = detail::lanes((*this)(u[i], v[i]));
                }
            }
        } else {
            Mask x0, y0;
            detail::lanes4 wx, wy;
            // Both taps on the texture, as address() leaves them.
            const Mask inside = taps(view_->axis[0], u, x0, wx) & taps(view_->axis[1], v, y0, wy);
            for (int i = 0; i < count; ++i) {
                if (wanted[i] == 0) {
                    continue;
                }
                out[i] = inside[i] != 0 ? weighed(x0[i], x0[i] + 1, wx[i], y0[i], y0[i] + 1, wy[i])
                                        : detail::lanes((*this)(u[i], v[i]));
            }
        }
        return detail::transposed(out[0], out[1], out[2], out[3]);
    }
#endif

  private:
#if !defined(__CUDACC__)
    // sampling::lerp and texel<FloatChannel> of four float channels, the channels in vector
    // lanes: each lane the same arithmetic.
    __device__ __forceinline__ detail::lanes4 weighed(long x0, long x1, float wx, long y0, long y1,
                                                      float wy) const {
        namespace sampling = cudacpu::sampling;
        const auto texel = [&](long x, long y) TALVOREN_INLINE_BODY {
            if (x == sampling::border_index || y == sampling::border_index) {
                return border_;
            }
            detail::lanes4 value;
            std::memcpy(&value, sampling::texel_at(*view_, x, y, 0), sizeof value);
            return value;
        };
        const auto lerp = [](const detail::lanes4& a, const detail::lanes4& b, float w)
                              TALVOREN_INLINE_BODY { return a + (b - a) * w; };
        const detail::lanes4 row0 = lerp(texel(x0, y0), texel(x1, y0), wx);
        const detail::lanes4 row1 = lerp(texel(x0, y1), texel(x1, y1), wx);
        return lerp(row0, row1, wy);
    }

    // sampling::linear_tap along `axis` at four coordinates: the first tap's index before
    // addressing and the second's weight; set where both taps lie on the axis.
    template <typename Mask>
    __device__ __forceinline__ static Mask taps(const cudacpu::TextureAxis& axis,
                                                const detail::lanes4& u, Mask& first,
                                                detail::lanes4& weight) {
        using detail::lanes4;
        // texel_coordinate: NaN and below -1e9 to -1e9, above 1e9 to 1e9; then less half a texel.
        lanes4 c = u * axis.scale;
        c = c >= constant<lanes4>(-1.0e9f) ? c : constant<lanes4>(-1.0e9f);
        c = c > constant<lanes4>(1.0e9f) ? constant<lanes4>(1.0e9f) : c;
        c = c - 0.5f;
        // floor_index: truncated, one less where that lies above.
        Mask i = __builtin_convertvector(c, Mask);
        i = c < __builtin_convertvector(i, lanes4) ? i - 1 : i;
        const lanes4 fraction = c - __builtin_convertvector(i, lanes4);
        weight = __builtin_convertvector(__builtin_convertvector(fraction * 256.0f + 0.5f, Mask),
                                         lanes4) /
                 256.0f;
        first = i;
        const Mask zero = {0, 0, 0, 0};
        if (axis.n > (1L << 30)) {
            return zero;
        }
        const Mask last = zero + static_cast<int>(axis.n - 1);
        return (i >= zero) & (i < last);
    }
#endif

    const texture2d<float4>* texture_ = nullptr;
#if !defined(__CUDACC__)
    const cudacpu::TextureView* view_ = nullptr;
    detail::lanes4 border_{};
#endif
};

}  // namespace talvoren::device
