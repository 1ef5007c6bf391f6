#include "talvoren/gpu/device_prelude.h"

// The cpu's moves of a block of texels between two textures of one storage, each destination
// texel from a source texel somewhere else: the crop, flip and rotation.
#pragma once

#include "kernels/device/block_copy.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace detail {

// The texels of a 2D texture's surface when it is seen whole, else null.
__device__ inline unsigned char* whole_surface(const texture2d<float4>& texture, long texel,
                                               long& row_bytes) {
    const cudacpu::SurfaceView* view = gpu::device::surface_view(texture.surface);
    if (view == nullptr || view->depth < 1 ||
        view->row_bytes / texel < static_cast<long>(texture.width) ||
        view->height < static_cast<long>(texture.height)) {
        return nullptr;
    }
    row_bytes = view->row_bytes;
    return view->texels;
}

template <long Texel, typename From>
__device__ inline void move_block(const unsigned char* in, long in_row,
                                  const texture2d<float4>& source, const BlockRows& to,
                                  long out_row, bool half, const From& from) {
    const auto texel_at = [&](int2 q) {
        return in + static_cast<std::size_t>(q.y) * static_cast<std::size_t>(in_row) +
               static_cast<std::size_t>(q.x) * Texel;
    };
    const auto put = [&](unsigned char* out, const unsigned char* at, std::size_t count) {
        if (half) {
            copy_halves(reinterpret_cast<unsigned short*>(out),
                        reinterpret_cast<const unsigned short*>(at), count * 4);
        } else {
            std::memcpy(out, at, count * Texel);
        }
    };
    for (std::size_t j = 0; j < to.rows; ++j) {
        unsigned char* out =
            to.texels.texels + (to.y0 + j) * static_cast<std::size_t>(out_row) + to.x0 * Texel;
        const int y = static_cast<int>(to.y0 + j);
        const int x = static_cast<int>(to.x0);
        const int last = static_cast<int>(to.columns) - 1;
        const int2 first = from(make_int2(x, y));
        const int2 end = from(make_int2(x + last, y));
        // A row that reads a row of the source forwards, as a crop does: one copy.
        if (end.y == first.y && end.x - first.x == last && source.contains(first.x, first.y) &&
            source.contains(end.x, end.y) &&
            from(make_int2(x + min(last, 1), y)).x - first.x == min(last, 1)) {
            put(out, texel_at(first), to.columns);
            continue;
        }
        // One that reads it backwards, as a mirror in x does: from its end, texel by texel.
        if (end.y == first.y && first.x - end.x == last && source.contains(first.x, first.y) &&
            source.contains(end.x, end.y) &&
            first.x - from(make_int2(x + min(last, 1), y)).x == min(last, 1)) {
            const unsigned char* at = texel_at(first);
            for (std::size_t i = 0; i < to.columns; ++i) {
                put(out + i * Texel, at - i * Texel, 1);
            }
            continue;
        }
        for (std::size_t i = 0; i < to.columns; ++i) {
            const int2 q = from(make_int2(x + static_cast<int>(i), y));
            if (source.contains(q.x, q.y)) {
                put(out + i * Texel, texel_at(q), 1);
            }
        }
    }
}

}  // namespace detail
#endif

// On the cpu, while the block paths are on, the block's first thread sets each texel p of its
// block of `destination` to the texel from(p) of `source` and ends the block: true then. Both
// must have one storage (floats, halves, or one integer size); the texels come out as the float
// reads and writes give them (every half NaN the canonical one) and integers as they are. False
// on a GPU and wherever the per-pixel code must run.
template <typename From>
__device__ inline bool moved_block_texels(const texture2d<float4>& source,
                                          const texture2d<float4>& destination, const From& from) {
#if defined(__CUDACC__)
    return false;
#else
    if (!detail::BlockRows::first_thread() || source.half != destination.half ||
        source.element_size != destination.element_size) {
        return false;
    }
    const long texel =
        source.half ? static_cast<long>(sizeof(ushort4)) : static_cast<long>(source.element_size);
    if (texel != 4 && texel != 8 && texel != 16) {
        return false;
    }
    long in_row = 0;
    long out_row = 0;
    const unsigned char* in = detail::whole_surface(source, texel, in_row);
    unsigned char* out = detail::whole_surface(destination, texel, out_row);
    if (in == nullptr || out == nullptr) {
        return false;
    }
    detail::BlockRows to(destination);
    to.texels.texels = out;
    gpu::device::block_done = true;
    if (texel == 16) {
        detail::move_block<16>(in, in_row, source, to, out_row, false, from);
    } else if (texel == 8) {
        detail::move_block<8>(in, in_row, source, to, out_row, source.half, from);
    } else {
        detail::move_block<4>(in, in_row, source, to, out_row, false, from);
    }
    return true;
#endif
}

}  // namespace talvoren::device
