#include "talvoren/gpu/device_prelude.h"

// The cpu's filtered reads of a float texture over one block when the point each destination
// pixel reads is separable: its x from the pixel's column alone, its y from its row alone, as a
// scaled and moved picture has it.
#pragma once

#include "kernels/device/block_copy.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// On the cpu, while the block paths are on, the block's first thread writes each pixel (x, y) of
// its block of `destination` with the source sampled at (source_u(x), source_v(y)), or with
// (0, 0, 0, 0) where that point lies outside 0..1, and ends the block: true then. The reads are
// the texture unit's (the taps found once per column and row). For a 32-bit float source whose
// texture the cpu sees; false on a GPU and wherever the per-pixel code must run.
template <typename SourceU, typename SourceV>
__device__ inline bool sampled_separable_block(const texture2d<float4>& source,
                                               const texture2d<float4>& destination,
                                               const SourceU& source_u, const SourceV& source_v) {
#if defined(__CUDACC__)
    return false;
#else
    constexpr int largest = 32;
    if (!detail::BlockRows::first_thread() || source.half || blockDim.x > largest ||
        blockDim.y > largest) {
        return false;
    }
    const cudacpu::TextureView* view = gpu::device::texture_view(source.texture);
    if (view == nullptr || view->dimensions != 2 || view->channels != 4 || !view->float32 ||
        !view->linear || cudacpu::sampling::single_texel(*view) ||
        view->axis[0].mode == cudaAddressModeBorder ||
        view->axis[1].mode == cudaAddressModeBorder) {
        return false;
    }
    const detail::BlockRows to(destination);
    if (to.texels.texels == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    namespace sampling = cudacpu::sampling;
    // Each column's two taps as byte offsets into a row and its weight, each row's two rows as
    // addresses, held apart from the texture records, which the stores could otherwise change for
    // all the compiler knows.
    const unsigned char* const texels = view->texels;
    const std::size_t row_bytes = view->row_bytes;
    const std::size_t texel_bytes = view->texel_bytes;
    std::size_t left[largest];
    std::size_t right[largest];
    float across[largest];
    bool inside_x[largest];
    for (std::size_t i = 0; i < to.columns; ++i) {
        const float u = source_u(static_cast<int>(to.x0 + i));
        inside_x[i] = u >= 0.0f && u <= 1.0f;
        const sampling::LinearTap a =
            inside_x[i] ? sampling::linear_tap(view->axis[0], u) : sampling::LinearTap{};
        left[i] = static_cast<std::size_t>(a.i0) * texel_bytes;
        right[i] = static_cast<std::size_t>(a.i1) * texel_bytes;
        across[i] = a.weight;
    }
    // Every tap is on the texture: no border.
    const auto texel = [](const unsigned char* at) __attribute__((always_inline)) {
        float4 value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    const DirectTexels destination_texels = to.texels;
    for (std::size_t j = 0; j < to.rows; ++j) {
        const float v = source_v(static_cast<int>(to.y0 + j));
        const bool inside_y = v >= 0.0f && v <= 1.0f;
        const sampling::LinearTap down =
            inside_y ? sampling::linear_tap(view->axis[1], v) : sampling::LinearTap{};
        const unsigned char* const top = texels + static_cast<std::size_t>(down.i0) * row_bytes;
        const unsigned char* const bottom = texels + static_cast<std::size_t>(down.i1) * row_bytes;
        const int y = static_cast<int>(to.y0 + j);
        for (std::size_t i = 0; i < to.columns; ++i) {
            const int x = static_cast<int>(to.x0 + i);
            if (!inside_x[i] || !inside_y) {
                destination_texels.write(make_float4(0.0f, 0.0f, 0.0f, 0.0f), x, y);
                continue;
            }
            const float4 upper = lerp4(texel(top + left[i]), texel(top + right[i]), across[i]);
            const float4 lower =
                lerp4(texel(bottom + left[i]), texel(bottom + right[i]), across[i]);
            destination_texels.write(lerp4(upper, lower, down.weight), x, y);
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
