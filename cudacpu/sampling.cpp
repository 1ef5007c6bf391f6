// Texture sampling as the device's texture units do it: coordinates scaled by the extent when
// normalised, the address mode applied to texel indices, and linear filtering with weights
// rounded to 8 fractional bits.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "cudacpu/half_float.h"
#include "cudacpu/kernel_abi.h"
#include "cudacpu/objects.h"

namespace cudacpu {
namespace {

constexpr long border_index = -1;

// The texel index for i along an axis of n texels; border_index outside a border-mode texture.
long address(long i, long n, cudaTextureAddressMode mode) {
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

struct Axis {
    long n;
    cudaTextureAddressMode mode;
};

Axis axis(const TextureObject& t, int index, long n) {
    cudaTextureAddressMode mode = t.address[index];
    // Wrap and mirror need normalised coordinates; the device clamps otherwise.
    if (!t.normalized_coords && (mode == cudaAddressModeWrap || mode == cudaAddressModeMirror)) {
        mode = cudaAddressModeClamp;
    }
    return {n, mode};
}

// Texel-space coordinate, kept finite so that it converts to an index safely.
float texel_coordinate(const TextureObject& t, float u, long n) {
    const float c = t.normalized_coords ? u * static_cast<float>(n) : u;
    return std::fmin(std::fmax(c, -1.0e9f), 1.0e9f);
}

long point_index(const TextureObject& t, const Axis& a, float u) {
    return address(static_cast<long>(std::floor(texel_coordinate(t, u, a.n))), a.n, a.mode);
}

struct LinearTap {
    long i0;
    long i1;
    float weight;  // of i1
};

LinearTap linear_tap(const TextureObject& t, const Axis& a, float u) {
    const float c = texel_coordinate(t, u, a.n) - 0.5f;
    const float base = std::floor(c);
    const float weight = std::nearbyint((c - base) * 256.0f) / 256.0f;
    const long i = static_cast<long>(base);
    return {address(i, a.n, a.mode), address(i + 1, a.n, a.mode), weight};
}

const unsigned char* texel_at(const Array& array, long x, long y, long z) {
    const std::size_t bytes = array.format.bytes();
    return array.texels +
           ((static_cast<std::size_t>(z) * array.height + static_cast<std::size_t>(y)) *
                array.width +
            static_cast<std::size_t>(x)) *
               bytes;
}

template <typename T>
T load(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

float channel_as_float(const TextureObject& t, const unsigned char* texel, int c) {
    const TexelFormat& f = t.array->format;
    const unsigned char* p = texel + c * (f.bits / 8);
    if (f.kind == cudaChannelFormatKindFloat) {
        return f.bits == 32 ? load<float>(p) : half_bits_to_float(load<std::uint16_t>(p));
    }
    if (f.kind == cudaChannelFormatKindUnsigned) {
        switch (f.bits) {
            case 8:
                return t.normalized_read ? load<std::uint8_t>(p) / 255.0f : load<std::uint8_t>(p);
            case 16:
                return t.normalized_read ? load<std::uint16_t>(p) / 65535.0f
                                         : load<std::uint16_t>(p);
            default:
                return static_cast<float>(load<std::uint32_t>(p));
        }
    }
    switch (f.bits) {
        case 8:
            return t.normalized_read ? std::fmax(load<std::int8_t>(p) / 127.0f, -1.0f)
                                     : load<std::int8_t>(p);
        case 16:
            return t.normalized_read ? std::fmax(load<std::int16_t>(p) / 32767.0f, -1.0f)
                                     : load<std::int16_t>(p);
        default:
            return static_cast<float>(load<std::int32_t>(p));
    }
}

float4 texel_as_float(const TextureObject& t, long x, long y, long z) {
    if (x == border_index || y == border_index || z == border_index) {
        return float4{t.border[0], t.border[1], t.border[2], t.border[3]};
    }
    const unsigned char* texel = texel_at(*t.array, x, y, z);
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int c = 0; c < t.array->format.channels; ++c) {
        v[c] = channel_as_float(t, texel, c);
    }
    return float4{v[0], v[1], v[2], v[3]};
}

std::uint32_t channel_bits(const TexelFormat& f, const unsigned char* texel, int c) {
    const unsigned char* p = texel + c * (f.bits / 8);
    const bool is_signed = f.kind == cudaChannelFormatKindSigned;
    switch (f.bits) {
        case 8:
            return is_signed
                       ? static_cast<std::uint32_t>(static_cast<std::int32_t>(load<std::int8_t>(p)))
                       : load<std::uint8_t>(p);
        case 16:
            return is_signed ? static_cast<std::uint32_t>(
                                   static_cast<std::int32_t>(load<std::int16_t>(p)))
                             : load<std::uint16_t>(p);
        default:
            return load<std::uint32_t>(p);
    }
}

// The border colour in the texel's own encoding.
std::uint32_t border_bits(const TexelFormat& f, float value) {
    if (f.kind == cudaChannelFormatKindFloat) {
        if (f.bits == 16) {
            return float_to_half_bits(value);
        }
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    return f.kind == cudaChannelFormatKindSigned
               ? static_cast<std::uint32_t>(static_cast<std::int32_t>(value))
               : static_cast<std::uint32_t>(value);
}

float4 lerp(const float4& a, const float4& b, float w) {
    return float4{a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w,
                  a.w + (b.w - a.w) * w};
}

float4 sample_float(const TextureObject& t, float x, float y, float z) {
    const Array& array = *t.array;
    const Axis ax = axis(t, 0, static_cast<long>(array.width));
    const Axis ay = axis(t, 1, static_cast<long>(array.height));
    const Axis az = axis(t, 2, static_cast<long>(array.depth));
    const int dims = array.dimensions;
    if (!t.linear) {
        return texel_as_float(t, point_index(t, ax, x), dims > 1 ? point_index(t, ay, y) : 0,
                              dims > 2 ? point_index(t, az, z) : 0);
    }
    const LinearTap tx = linear_tap(t, ax, x);
    if (dims == 1) {
        return lerp(texel_as_float(t, tx.i0, 0, 0), texel_as_float(t, tx.i1, 0, 0), tx.weight);
    }
    const LinearTap ty = linear_tap(t, ay, y);
    const auto plane = [&](long zi) {
        const float4 row0 = lerp(texel_as_float(t, tx.i0, ty.i0, zi),
                                 texel_as_float(t, tx.i1, ty.i0, zi), tx.weight);
        const float4 row1 = lerp(texel_as_float(t, tx.i0, ty.i1, zi),
                                 texel_as_float(t, tx.i1, ty.i1, zi), tx.weight);
        return lerp(row0, row1, ty.weight);
    };
    if (dims == 2) {
        return plane(0);
    }
    const LinearTap tz = linear_tap(t, az, z);
    return lerp(plane(tz.i0), plane(tz.i1), tz.weight);
}

uint4 sample_raw(const TextureObject& t, float x, float y, float z) {
    const Array& array = *t.array;
    const int dims = array.dimensions;
    const long xi = point_index(t, axis(t, 0, static_cast<long>(array.width)), x);
    const long yi = dims > 1 ? point_index(t, axis(t, 1, static_cast<long>(array.height)), y) : 0;
    const long zi = dims > 2 ? point_index(t, axis(t, 2, static_cast<long>(array.depth)), z) : 0;
    const TexelFormat& f = array.format;
    std::uint32_t v[4] = {0, 0, 0, 0};
    if (xi == border_index || yi == border_index || zi == border_index) {
        for (int c = 0; c < 4; ++c) {
            v[c] = border_bits(f, t.border[c]);
        }
    } else {
        const unsigned char* texel = texel_at(array, xi, yi, zi);
        for (int c = 0; c < f.channels; ++c) {
            v[c] = channel_bits(f, texel, c);
        }
    }
    return uint4{v[0], v[1], v[2], v[3]};
}

}  // namespace
}  // namespace cudacpu

// A stale or unknown texture object reads as zero.
float4 cudacpu_tex_fetch_float(cudaTextureObject_t texture, float x, float y, float z) {
    const cudacpu::TextureObject* t = cudacpu::texture_objects().find(texture);
    return t != nullptr ? cudacpu::sample_float(*t, x, y, z) : float4{0.0f, 0.0f, 0.0f, 0.0f};
}

uint4 cudacpu_tex_fetch_raw(cudaTextureObject_t texture, float x, float y, float z) {
    const cudacpu::TextureObject* t = cudacpu::texture_objects().find(texture);
    return t != nullptr ? cudacpu::sample_raw(*t, x, y, z) : uint4{0, 0, 0, 0};
}
