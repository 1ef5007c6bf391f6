#include "talvoren/gpu/device_prelude.h"

// How the channel split and merge carry a value: an optional log encoding of a strength, then a
// gain. The merge applies the inverse of what the split applied.
#pragma once

#if !defined(__CUDACC__)
#include <array>
#include <cstring>
#include <memory>
#endif

#include "kernels/device/series_log1p.h"

namespace talvoren::device {

namespace detail {

__device__ __forceinline__ float abs_of(float v) {
    return fabsf(v);
}

__device__ __forceinline__ float copysign_of(float magnitude, float sign) {
    return copysignf(magnitude, sign);
}

#if !defined(__CUDACC__)
typedef unsigned int lane_bits4 __attribute__((vector_size(16)));

// The sign bit cleared, and set from another value's: what fabsf and copysignf do to a float.
__attribute__((always_inline)) inline lanes4 abs_of(const lanes4& v) {
    return same_bits<lanes4>(same_bits<lane_bits4>(v) & 0x7fffffffu);
}

__attribute__((always_inline)) inline lanes4 copysign_of(const lanes4& magnitude,
                                                         const lanes4& sign) {
    return same_bits<lanes4>((same_bits<lane_bits4>(magnitude) & 0x7fffffffu) |
                             (same_bits<lane_bits4>(sign) & 0x80000000u));
}
#endif

}  // namespace detail

// The coding of one launch, with log1pf(strength) worked out once.
struct ChannelCoding {
    int direction;
    float strength;
    float gain;
    bool log_encoded;
    float log_strength;

    __device__ ChannelCoding(int direction, float strength, float gain, bool log_encoded)
        : direction(direction),
          strength(strength),
          gain(gain),
          log_encoded(log_encoded && strength > 0.0f),
          log_strength(this->log_encoded ? log1pf(strength) : 0.0f) {}

    // Direction 0 encodes, 1 decodes, anything else leaves the value.
    __device__ float operator()(float v) const { return coded(v); }

#if !defined(__CUDACC__)
    // Four values at once, each lane as one value alone.
    __device__ detail::lanes4 operator()(const detail::lanes4& v) const {
        return coded(v);
    }

    // The decoding of four values of a run of one form of e^x - 1 (see decoding_form), or of any
    // four values with Expm1Form::each: operator()'s results.
    template <Expm1Form Form>
    __device__ detail::lanes4 decoded(const detail::lanes4& v) const {
        return coded<Form>(v);
    }

    // The form every value of a run decodes in, from the run's least and greatest magnitude
    // (the exponent grows with the magnitude): `each` where they differ, or the run holds a NaN.
    Expm1Form decoding_form(float least, float greatest, bool nan) const {
        if (direction != 1 || !log_encoded || nan) {
            return Expm1Form::each;
        }
        const auto exponent = [&](float magnitude) {
            const float v = gain != 0.0f ? magnitude / gain : magnitude;
            return static_cast<double>(detail::abs_of(v) * log_strength) * 1.4426950408889634;
        };
        if (exponent(greatest) < 0.5) {
            return Expm1Form::series;
        }
        return exponent(least) >= 0.5 ? Expm1Form::power : Expm1Form::each;
    }

    // The codes of the 65536 halves' values, as a half texel's read gives them (index: the
    // half's bits), for a split of half texels: a look-up instead of a logarithm per value.
    // Each worker thread keeps the tables of its last few codings; a clip's frames code alike.
    const float* half_codes() const;
#endif

  private:
    // A float or four in lanes: the same operations on each.
    template <typename T>
    __device__ __forceinline__ T coded(T v) const {
        return coded<Expm1Form::each>(v);
    }

    template <Expm1Form Form, typename T>
    __device__ __forceinline__ T coded(T v) const {
        if (direction == 0) {
            if (log_encoded) {
                v = detail::copysign_of(series_log1p(strength * detail::abs_of(v)) / log_strength,
                                        v);
            }
            return v * gain;
        }
        if (direction == 1) {
            if (gain != 0.0f) {
                v = v / gain;
            }
            if (log_encoded) {
                v = detail::copysign_of(
                    series_expm1<Form>(detail::abs_of(v) * log_strength) / strength, v);
            }
        }
        return v;
    }
};

#if !defined(__CUDACC__)
namespace detail {

struct HalfCodes {
    int direction = 0;
    unsigned strength_bits = 0;
    unsigned gain_bits = 0;
    bool log_encoded = false;
    std::unique_ptr<float[]> codes;
};

__attribute__((always_inline)) inline unsigned bits_of(float v) {
    unsigned bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

}  // namespace detail

inline const float* ChannelCoding::half_codes() const {
    constexpr int kept = 8;
    constexpr int halves = 65536;
    thread_local std::array<detail::HalfCodes, kept> tables;
    thread_local int next = 0;
    const unsigned strength_bits = detail::bits_of(strength);
    const unsigned gain_bits = detail::bits_of(gain);
    for (const detail::HalfCodes& table : tables) {
        if (table.codes && table.direction == direction && table.strength_bits == strength_bits &&
            table.gain_bits == gain_bits && table.log_encoded == log_encoded) {
            return table.codes.get();
        }
    }
    detail::HalfCodes& table = tables[static_cast<std::size_t>(next)];
    next = (next + 1) % kept;
    if (!table.codes) {
        table.codes = std::make_unique<float[]>(halves);
    }
    table.direction = direction;
    table.strength_bits = strength_bits;
    table.gain_bits = gain_bits;
    table.log_encoded = log_encoded;
    for (int h = 0; h < halves; h += 4) {
        const ushort4 bits =
            make_ushort4(static_cast<unsigned short>(h), static_cast<unsigned short>(h + 1),
                         static_cast<unsigned short>(h + 2), static_cast<unsigned short>(h + 3));
        const detail::lanes4 coded = (*this)(detail::lanes(float4_from_half4(bits)));
        std::memcpy(table.codes.get() + h, &coded, sizeof coded);
    }
    return table.codes.get();
}
#endif

__device__ inline float channel_of(const float4& c, int channel) {
    return channel == 0 ? c.x : (channel == 1 ? c.y : (channel == 2 ? c.z : c.w));
}

__device__ inline float4 with_channel(float4 c, int channel, float v) {
    if (channel == 0) {
        c.x = v;
    } else if (channel == 1) {
        c.y = v;
    } else if (channel == 2) {
        c.z = v;
    } else {
        c.w = v;
    }
    return c;
}

}  // namespace talvoren::device
