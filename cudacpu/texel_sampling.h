// Texture sampling as the device's texture units do it: coordinates scaled by the extent when
// normalised, the address mode applied to texel indices, and linear filtering with weights
// rounded to 8 fractional bits. Header only: the library samples every encoding with it, and
// device code inlines the common reads, so both give the same results.
#pragma once

#include <cstdint>
#include <cstring>

#include "cudacpu/kernel_abi.h"

namespace cudacpu::sampling {

inline constexpr long border_index = -1;

// The texel index for i along an axis of n texels; border_index outside a border-mode texture.
inline long address(long i, long n, cudaTextureAddressMode mode) {
    if (i >= 0 && i < n) {
        return i;
    }
    switch (mode) {
        case cudaAddressModeWrap: {
            const long m = i % n;
            return m < 0 ? m + n : m;
        }
        case cudaAddressModeMirror: {
            const long period = 2 * n;
            long m = i % period;
            m = m < 0 ? m + period : m;
            return m < n ? m : period - 1 - m;
        }
        case cudaAddressModeBorder:
            return border_index;
        case cudaAddressModeClamp:
            break;
    }
    return i < 0 ? 0 : n - 1;
}

// Texel-space coordinate, kept finite (NaN included) so that it converts to an index safely.
inline float texel_coordinate(const TextureAxis& a, float u) {
    const float c = u * a.scale;
    if (!(c >= -1.0e9f)) {
        return -1.0e9f;
    }
    return c > 1.0e9f ? 1.0e9f : c;
}

inline long floor_index(float c) {
    const long i = static_cast<long>(c);
    return c < static_cast<float>(i) ? i - 1 : i;
}

inline long point_index(const TextureAxis& a, float u) {
    return address(floor_index(texel_coordinate(a, u)), a.n, a.mode);
}

struct LinearTap {
    long i0;
    long i1;
    float weight;  // of i1
};

inline LinearTap linear_tap(const TextureAxis& a, float u) {
    const float c = texel_coordinate(a, u) - 0.5f;
    const long i = floor_index(c);
    const float fraction = c - static_cast<float>(i);
    const float weight = static_cast<float>(static_cast<int>(fraction * 256.0f + 0.5f)) / 256.0f;
    return {address(i, a.n, a.mode), address(i + 1, a.n, a.mode), weight};
}

inline const unsigned char* texel_at(const TextureView& t, long x, long y, long z) {
    return t.texels + static_cast<std::size_t>(z) * t.slice_bytes +
           static_cast<std::size_t>(y) * t.row_bytes + static_cast<std::size_t>(x) * t.texel_bytes;
}

template <typename T>
inline T load(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A channel encoding read as float: read(p) is the value of the channel stored at p.
struct FloatChannel {
    static float read(const unsigned char* p) { return load<float>(p); }
};

template <typename Channel>
inline float4 texel(const TextureView& t, long x, long y, long z) {
    if (x == border_index || y == border_index || z == border_index) {
        return float4{t.border[0], t.border[1], t.border[2], t.border[3]};
    }
    const unsigned char* p = texel_at(t, x, y, z);
    const int step = t.channel_bytes;
    switch (t.channels) {
        case 4:
            return float4{Channel::read(p), Channel::read(p + step), Channel::read(p + 2 * step),
                          Channel::read(p + 3 * step)};
        case 2:
            return float4{Channel::read(p), Channel::read(p + step), 0.0f, 0.0f};
        default:
            return float4{Channel::read(p), 0.0f, 0.0f, 0.0f};
    }
}

inline float4 lerp(const float4& a, const float4& b, float w) {
    return float4{a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w,
                  a.w + (b.w - a.w) * w};
}

// One texel on every axis, in a mode that repeats it at any index (all but border), as the 1 x 1
// masks that stand in for "no mask" are.
inline bool single_texel(const TextureView& t) {
    for (int d = 0; d < t.dimensions; ++d) {
        if (t.axis[d].n != 1 || t.axis[d].mode == cudaAddressModeBorder) {
            return false;
        }
    }
    return true;
}

// The filtered float read of a texture whose channels Channel decodes.
template <typename Channel>
inline float4 sample(const TextureView& t, float x, float y, float z) {
    const int dims = t.dimensions;
    if (!t.linear) {
        const long yi = dims > 1 ? point_index(t.axis[1], y) : 0;
        const long zi = dims > 2 ? point_index(t.axis[2], z) : 0;
        return texel<Channel>(t, point_index(t.axis[0], x), yi, zi);
    }
    if (single_texel(t)) {
        // Every tap reads texel 0, and a lerp between equal values is the same for any weight.
        float4 v = texel<Channel>(t, 0, 0, 0);
        for (int d = 0; d < dims; ++d) {
            v = lerp(v, v, 0.0f);
        }
        return v;
    }
    const LinearTap tx = linear_tap(t.axis[0], x);
    if (dims == 1) {
        return lerp(texel<Channel>(t, tx.i0, 0, 0), texel<Channel>(t, tx.i1, 0, 0), tx.weight);
    }
    const LinearTap ty = linear_tap(t.axis[1], y);
    const auto plane = [&](long zi) {
        const float4 row0 = lerp(texel<Channel>(t, tx.i0, ty.i0, zi),
                                 texel<Channel>(t, tx.i1, ty.i0, zi), tx.weight);
        const float4 row1 = lerp(texel<Channel>(t, tx.i0, ty.i1, zi),
                                 texel<Channel>(t, tx.i1, ty.i1, zi), tx.weight);
        return lerp(row0, row1, ty.weight);
    };
    if (dims == 2) {
        return plane(0);
    }
    const LinearTap tz = linear_tap(t.axis[2], z);
    return lerp(plane(tz.i0), plane(tz.i1), tz.weight);
}

// The channel's bits widened to 32 (sign-extended for signed channels).
inline std::uint32_t channel_bits(const TextureView& t, const unsigned char* p) {
    switch (t.channel_bytes) {
        case 1:
            return t.is_signed ? static_cast<std::uint32_t>(std::int32_t{load<std::int8_t>(p)})
                               : load<std::uint8_t>(p);
        case 2:
            return t.is_signed ? static_cast<std::uint32_t>(std::int32_t{load<std::int16_t>(p)})
                               : load<std::uint16_t>(p);
        default:
            return load<std::uint32_t>(p);
    }
}

// The point-sampled texel's channels as bits; channels the texture lacks are 0.
inline uint4 sample_raw(const TextureView& t, float x, float y, float z) {
    const int dims = t.dimensions;
    const long xi = point_index(t.axis[0], x);
    const long yi = dims > 1 ? point_index(t.axis[1], y) : 0;
    const long zi = dims > 2 ? point_index(t.axis[2], z) : 0;
    if (xi == border_index || yi == border_index || zi == border_index) {
        return uint4{t.border_bits[0], t.border_bits[1], t.border_bits[2], t.border_bits[3]};
    }
    const unsigned char* p = texel_at(t, xi, yi, zi);
    std::uint32_t v[4] = {0, 0, 0, 0};
    for (int c = 0; c < t.channels; ++c) {
        v[c] = channel_bits(t, p + c * t.channel_bytes);
    }
    return uint4{v[0], v[1], v[2], v[3]};
}

}  // namespace cudacpu::sampling
