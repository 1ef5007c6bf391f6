// Texture sampling as the device's texture units do it: coordinates scaled by the extent when
// normalised, the address mode applied to texel indices, and linear filtering with weights
// rounded to 8 fractional bits. Float reads are specialised per channel encoding, since every
// sample of every kernel goes through them.
#include "cudacpu/sampling.h"

#include <cstdint>
#include <cstring>

#include "cudacpu/half_float.h"
#include "cudacpu/kernel_abi.h"

namespace cudacpu {
namespace {

constexpr long border_index = -1;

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

struct Axis {
    long n;
    float scale;  // n for normalised coordinates, else 1
    cudaTextureAddressMode mode;
};

inline Axis axis(const TextureObject& t, int index, std::size_t n) {
    cudaTextureAddressMode mode = t.address[index];
    // Wrap and mirror need normalised coordinates; the device clamps otherwise.
    if (!t.normalized_coords && (mode == cudaAddressModeWrap || mode == cudaAddressModeMirror)) {
        mode = cudaAddressModeClamp;
    }
    return {static_cast<long>(n), t.normalized_coords ? static_cast<float>(n) : 1.0f, mode};
}

// Texel-space coordinate, kept finite (NaN included) so that it converts to an index safely.
inline float texel_coordinate(const Axis& a, float u) {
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

inline long point_index(const Axis& a, float u) {
    return address(floor_index(texel_coordinate(a, u)), a.n, a.mode);
}

struct LinearTap {
    long i0;
    long i1;
    float weight;  // of i1
};

inline LinearTap linear_tap(const Axis& a, float u) {
    const float c = texel_coordinate(a, u) - 0.5f;
    const long i = floor_index(c);
    const float fraction = c - static_cast<float>(i);
    const float weight = static_cast<float>(static_cast<int>(fraction * 256.0f + 0.5f)) / 256.0f;
    return {address(i, a.n, a.mode), address(i + 1, a.n, a.mode), weight};
}

inline const unsigned char* texel_at(const Array& array, long x, long y, long z) {
    return array.texels +
           ((static_cast<std::size_t>(z) * array.height + static_cast<std::size_t>(y)) *
                array.width +
            static_cast<std::size_t>(x)) *
               array.format.bytes();
}

template <typename T>
inline T load(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Channel encodings read as float: Stored is the channel type, Scale the normalising divisor
// (0 when the value is taken as it is).
struct FloatChannel {
    static float read(const unsigned char* p) { return load<float>(p); }
};
struct HalfChannel {
    static float read(const unsigned char* p) { return half_bits_to_float(load<std::uint16_t>(p)); }
};
template <typename Stored, int Divisor>
struct IntegerChannel {
    static float read(const unsigned char* p) {
        const float v = static_cast<float>(load<Stored>(p));
        if constexpr (Divisor == 0) {
            return v;
        } else {
            const float n = v / static_cast<float>(Divisor);
            return n < -1.0f ? -1.0f : n;  // the most negative signed value reads as -1
        }
    }
};

template <typename Channel>
inline float4 texel(const TextureObject& t, long x, long y, long z) {
    if (x == border_index || y == border_index || z == border_index) {
        return float4{t.border[0], t.border[1], t.border[2], t.border[3]};
    }
    const Array& array = *t.array;
    const unsigned char* p = texel_at(array, x, y, z);
    const int step = array.format.bits / 8;
    switch (array.format.channels) {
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

template <typename Channel>
float4 sample(const TextureObject& t, float x, float y, float z) {
    const Array& array = *t.array;
    const Axis ax = axis(t, 0, array.width);
    const int dims = array.dimensions;
    if (!t.linear) {
        const long yi = dims > 1 ? point_index(axis(t, 1, array.height), y) : 0;
        const long zi = dims > 2 ? point_index(axis(t, 2, array.depth), z) : 0;
        return texel<Channel>(t, point_index(ax, x), yi, zi);
    }
    const LinearTap tx = linear_tap(ax, x);
    if (dims == 1) {
        return lerp(texel<Channel>(t, tx.i0, 0, 0), texel<Channel>(t, tx.i1, 0, 0), tx.weight);
    }
    const LinearTap ty = linear_tap(axis(t, 1, array.height), y);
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
    const LinearTap tz = linear_tap(axis(t, 2, array.depth), z);
    return lerp(plane(tz.i0), plane(tz.i1), tz.weight);
}

std::uint32_t channel_bits(const TexelFormat& f, const unsigned char* p) {
    const bool is_signed = f.kind == cudaChannelFormatKindSigned;
    switch (f.bits) {
        case 8:
            return is_signed ? static_cast<std::uint32_t>(std::int32_t{load<std::int8_t>(p)})
                             : load<std::uint8_t>(p);
        case 16:
            return is_signed ? static_cast<std::uint32_t>(std::int32_t{load<std::int16_t>(p)})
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

uint4 sample_raw(const TextureObject& t, float x, float y, float z) {
    const Array& array = *t.array;
    const int dims = array.dimensions;
    const long xi = point_index(axis(t, 0, array.width), x);
    const long yi = dims > 1 ? point_index(axis(t, 1, array.height), y) : 0;
    const long zi = dims > 2 ? point_index(axis(t, 2, array.depth), z) : 0;
    const TexelFormat& f = array.format;
    std::uint32_t v[4] = {0, 0, 0, 0};
    if (xi == border_index || yi == border_index || zi == border_index) {
        for (int c = 0; c < 4; ++c) {
            v[c] = border_bits(f, t.border[c]);
        }
    } else {
        const unsigned char* p = texel_at(array, xi, yi, zi);
        for (int c = 0; c < f.channels; ++c) {
            v[c] = channel_bits(f, p + c * (f.bits / 8));
        }
    }
    return uint4{v[0], v[1], v[2], v[3]};
}

}  // namespace

FloatSampler float_sampler(const TexelFormat& format, bool normalized_read) {
    if (format.kind == cudaChannelFormatKindFloat) {
        return format.bits == 32 ? &sample<FloatChannel> : &sample<HalfChannel>;
    }
    const bool is_signed = format.kind == cudaChannelFormatKindSigned;
    switch (format.bits) {
        case 8:
            if (is_signed) {
                return normalized_read ? &sample<IntegerChannel<std::int8_t, 127>>
                                       : &sample<IntegerChannel<std::int8_t, 0>>;
            }
            return normalized_read ? &sample<IntegerChannel<std::uint8_t, 255>>
                                   : &sample<IntegerChannel<std::uint8_t, 0>>;
        case 16:
            if (is_signed) {
                return normalized_read ? &sample<IntegerChannel<std::int16_t, 32767>>
                                       : &sample<IntegerChannel<std::int16_t, 0>>;
            }
            return normalized_read ? &sample<IntegerChannel<std::uint16_t, 65535>>
                                   : &sample<IntegerChannel<std::uint16_t, 0>>;
        default:
            return is_signed ? &sample<IntegerChannel<std::int32_t, 0>>
                             : &sample<IntegerChannel<std::uint32_t, 0>>;
    }
}

}  // namespace cudacpu

// A stale or unknown texture object reads as zero.
float4 cudacpu_tex_fetch_float(cudaTextureObject_t texture, float x, float y, float z) {
    const cudacpu::TextureObject* t = cudacpu::texture_objects().find(texture);
    return t != nullptr ? t->sample_float(*t, x, y, z) : float4{0.0f, 0.0f, 0.0f, 0.0f};
}

uint4 cudacpu_tex_fetch_raw(cudaTextureObject_t texture, float x, float y, float z) {
    const cudacpu::TextureObject* t = cudacpu::texture_objects().find(texture);
    return t != nullptr ? cudacpu::sample_raw(*t, x, y, z) : uint4{0, 0, 0, 0};
}
