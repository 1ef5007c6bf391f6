#include "talvoren/gpu/device_prelude.h"

// Filtered reads of a float texture with the choice of how made once: on the cpu a plain 2D
// float texture's bilinear reads are taken from its texels as its texture unit takes them.
#pragma once

#include "kernels/device/pixel.h"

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
            view->channels == 4 && !cudacpu::sampling::single_texel(*view)) {
            view_ = view;
        }
#endif
    }

    __device__ __forceinline__ float4 operator()(float u, float v) const {
#if !defined(__CUDACC__)
        if (view_ != nullptr) {
            namespace sampling = cudacpu::sampling;
            using Channel = sampling::FloatChannel;
            const sampling::LinearTap tx = sampling::linear_tap(view_->axis[0], u);
            const sampling::LinearTap ty = sampling::linear_tap(view_->axis[1], v);
            const float4 row0 =
                sampling::lerp(sampling::texel<Channel>(*view_, tx.i0, ty.i0, 0),
                               sampling::texel<Channel>(*view_, tx.i1, ty.i0, 0), tx.weight);
            const float4 row1 =
                sampling::lerp(sampling::texel<Channel>(*view_, tx.i0, ty.i1, 0),
                               sampling::texel<Channel>(*view_, tx.i1, ty.i1, 0), tx.weight);
            return sampling::lerp(row0, row1, ty.weight);
        }
#endif
        return texture_->sample(u, v);
    }

  private:
    const texture2d<float4>* texture_ = nullptr;
#if !defined(__CUDACC__)
    const cudacpu::TextureView* view_ = nullptr;
#endif
};

}  // namespace talvoren::device
