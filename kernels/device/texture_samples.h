#include "talvoren/gpu/device_prelude.h"

// Filtered reads of a float texture with the choice of how made once: on the cpu a plain 2D
// float texture's bilinear reads are taken from its texels as its texture unit takes them.
#pragma once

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
            namespace sampling = cudacpu::sampling;
            const sampling::LinearTap tx = sampling::linear_tap(view_->axis[0], u);
            const sampling::LinearTap ty = sampling::linear_tap(view_->axis[1], v);
            // sampling::lerp and texel<FloatChannel> of four float channels, the channels in
            // vector lanes: each lane the same arithmetic.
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
            const detail::lanes4 row0 = lerp(texel(tx.i0, ty.i0), texel(tx.i1, ty.i0), tx.weight);
            const detail::lanes4 row1 = lerp(texel(tx.i0, ty.i1), texel(tx.i1, ty.i1), tx.weight);
            return detail::from_lanes(lerp(row0, row1, ty.weight));
        }
#endif
        return texture_->sample(u, v);
    }

  private:
    const texture2d<float4>* texture_ = nullptr;
#if !defined(__CUDACC__)
    const cudacpu::TextureView* view_ = nullptr;
    detail::lanes4 border_{};
#endif
};

}  // namespace talvoren::device
