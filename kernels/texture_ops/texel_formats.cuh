// Texels of any storage of a 2D texture record: floats, halves, 16-bit and 8-bit integers, told
// apart by the record's half flag and element size. Integer channels read as v / 255 and
// v / 65535 and are written back rounded and clamped; 32-bit integer texels pass as float bits.
#pragma once

#include "kernels/device/block_move.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

namespace talvoren::device {

enum class TexelStorage { floats, halves, uint16, uint8 };

__device__ inline TexelStorage storage_of(const texture2d<float4>& texture) {
    if (texture.half) {
        return TexelStorage::halves;
    }
    return texture.element_size == sizeof(uchar4)    ? TexelStorage::uint8
           : texture.element_size == sizeof(ushort4) ? TexelStorage::uint16
                                                     : TexelStorage::floats;
}

__device__ inline bool stores_floats(TexelStorage storage) {
    return storage == TexelStorage::floats || storage == TexelStorage::halves;
}

__device__ inline float integer_channel(float v, float largest) {
    const float scaled = v * largest + 0.5f;
    return scaled > 0.0f ? min(scaled, largest) : 0.0f;
}

// The texel at (x, y), inside the texture, as floats.
__device__ inline float4 read_any(const texture2d<float4>& texture, TexelStorage storage, int x,
                                  int y) {
    if (storage == TexelStorage::uint8) {
        const uchar4 t =
            surf2Dread<uchar4>(texture.surface, x * static_cast<int>(sizeof(uchar4)), y);
        constexpr float s = 1.0f / 255.0f;
        return make_float4(t.x * s, t.y * s, t.z * s, t.w * s);
    }
    if (storage == TexelStorage::uint16) {
        const ushort4 t =
            surf2Dread<ushort4>(texture.surface, x * static_cast<int>(sizeof(ushort4)), y);
        constexpr float s = 1.0f / 65535.0f;
        return make_float4(t.x * s, t.y * s, t.z * s, t.w * s);
    }
    return texture.read(x, y);
}

__device__ inline void write_any(const texture2d<float4>& texture, TexelStorage storage,
                                 const float4& v, int x, int y) {
    if (storage == TexelStorage::uint8) {
        const auto c = [](float f) {
            return static_cast<unsigned char>(integer_channel(f, 255.0f));
        };
        surf2Dwrite(make_uchar4(c(v.x), c(v.y), c(v.z), c(v.w)), texture.surface,
                    x * static_cast<int>(sizeof(uchar4)), y);
        return;
    }
    if (storage == TexelStorage::uint16) {
        const auto c = [](float f) {
            return static_cast<unsigned short>(integer_channel(f, 65535.0f));
        };
        surf2Dwrite(make_ushort4(c(v.x), c(v.y), c(v.z), c(v.w)), texture.surface,
                    x * static_cast<int>(sizeof(ushort4)), y);
        return;
    }
    texture.write(v, x, y);
}

// Moves texels from a source into a destination, each destination pixel p taking the source
// texel at from(p): a texel of one integer storage to the same is copied as it is, floats and
// halves through the float reads and writes (read directly on the cpu), and between other
// storages through floats.
template <typename From>
__device__ __forceinline__ void move_texels(const texture2d<float4>& source,
                                            const texture2d<float4>& destination,
                                            const From& from) {
    if (moved_block_texels(source, destination, from)) {
        return;
    }
    const TexelStorage in = storage_of(source);
    const TexelStorage out = storage_of(destination);
    if (stores_floats(in) && stores_floats(out)) {
        const BlockRead read(source);
        const BlockStore store(destination);
        for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
            const int2 q = from(p);
            store(read(q.x, q.y), p.x, p.y);
        });
        return;
    }
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const int2 q = from(p);
        if (in == out && in == TexelStorage::uint8) {
            surf2Dwrite(
                surf2Dread<uchar4>(source.surface, q.x * static_cast<int>(sizeof(uchar4)), q.y),
                destination.surface, p.x * static_cast<int>(sizeof(uchar4)), p.y);
        } else if (in == out && in == TexelStorage::uint16) {
            surf2Dwrite(
                surf2Dread<ushort4>(source.surface, q.x * static_cast<int>(sizeof(ushort4)), q.y),
                destination.surface, p.x * static_cast<int>(sizeof(ushort4)), p.y);
        } else {
            write_any(destination, out, read_any(source, in, q.x, q.y), p.x, p.y);
        }
    });
}

}  // namespace talvoren::device
