// Four IEEE binary16 values to and from float in one go, for the half-stored textures device code
// reads and writes per texel. Results are those of the toolkit's host conversions (round to
// nearest even, every NaN to the canonical one), without their branches, except that a finite
// float past the half range becomes the largest half of its sign instead of an infinity: a light
// brighter than a half holds stays a light. Infinities stay infinite. SSE2 where the target has
// it, the same steps per channel elsewhere.
#pragma once

#include <cstdint>
#include <cstring>

#include <vector_types.h>

#if defined(__F16C__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cudacpu::half4 {

// Builds for different instruction sets name their versions apart, so one process can hold both.
#if defined(__F16C__)
inline namespace f16c {
#else
inline namespace sse2 {
#endif

namespace detail {

inline float as_float(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline std::uint32_t as_bits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// 2^-14, the smallest normal half: a denormal's bits under this exponent, less it, is its value.
inline constexpr std::uint32_t denormal_base = 0x38800000u;
// 0.5f: adding it to a value below 2^-14 rounds the value to a multiple of 2^-24 in the
// mantissa's low bits.
inline constexpr std::uint32_t denormal_magic = 0x3f000000u;

inline float to_float(std::uint16_t h) {
    const std::uint32_t sign = (h & 0x8000u) << 16;
    const std::uint32_t magnitude = h & 0x7fffu;
    if (magnitude > 0x7c00u) {
        return as_float(0x7fffffffu);
    }
    if (magnitude == 0x7c00u) {
        return as_float(sign | 0x7f800000u);
    }
    if (magnitude < 0x0400u) {
        const float value = as_float((magnitude << 13) + denormal_base) - as_float(denormal_base);
        return as_float(sign | as_bits(value));
    }
    return as_float(sign | ((magnitude << 13) + 0x38000000u));
}

// The bits of the largest float that rounds to a finite half, just under 65520.
inline constexpr std::uint32_t last_within_half_range = 0x477fefffu;
inline constexpr std::uint32_t float_infinity = 0x7f800000u;
inline constexpr std::uint32_t half_infinity = 0x7c00u;
inline constexpr std::uint32_t largest_half = 0x7bffu;

inline std::uint16_t from_float(float f) {
    const std::uint32_t x = as_bits(f);
    const std::uint32_t sign = (x >> 16) & 0x8000u;
    const std::uint32_t u = x & 0x7fffffffu;
    if (u > float_infinity) {
        return 0x7fffu;
    }
    if (u > last_within_half_range) {
        return static_cast<std::uint16_t>(sign |
                                          (u == float_infinity ? half_infinity : largest_half));
    }
    if (u < denormal_base) {
        return static_cast<std::uint16_t>(
            sign | (as_bits(as_float(u) + as_float(denormal_magic)) - denormal_magic));
    }
    // Rebias the exponent and round the 13 dropped bits to nearest even.
    return static_cast<std::uint16_t>(sign |
                                      ((u - 0x38000000u + 0x0fffu + ((u >> 13) & 1u)) >> 13));
}

#if defined(__SSE2__)

inline __m128i select(__m128i mask, __m128i if_set, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, if_set), _mm_andnot_si128(mask, otherwise));
}

inline __m128i constant(std::uint32_t v) {
    return _mm_set1_epi32(static_cast<int>(v));
}

#endif

}  // namespace detail

// Forced inline: a float4 returned from a call comes back in two halves, which costs more
// than the conversion.
__attribute__((always_inline)) inline float4 to_float4(const ushort4& h) {
#if defined(__F16C__)
    // The conversion itself keeps infinities and zeros' signs and widens denormals exactly; only
    // NaNs need the canonical one. Few registers: blur loops keep their sums in the rest.
    const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&h));
    __m128 value = _mm_cvtph_ps(packed);
    const __m128 nan = _mm_cmpunord_ps(value, value);
    if (_mm_movemask_ps(nan) != 0) {  // rare
        value = _mm_or_ps(_mm_andnot_ps(nan, value),
                          _mm_and_ps(nan, _mm_castsi128_ps(detail::constant(0x7fffffffu))));
    }
    float4 result;
    _mm_storeu_ps(&result.x, value);
    return result;
#elif defined(__SSE2__)
    using namespace detail;
    const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&h));
    const __m128i bits = _mm_unpacklo_epi16(packed, _mm_setzero_si128());
    const __m128i magnitude = _mm_and_si128(bits, constant(0x7fffu));
    const __m128i special = _mm_cmpgt_epi32(magnitude, constant(0x7bffu));
    // The magnitude's bits under the float exponent, times 2^112, rebias the exponent; half
    // denormals come out exact as well.
    __m128 value = _mm_mul_ps(_mm_castsi128_ps(_mm_slli_epi32(magnitude, 13)),
                              _mm_castsi128_ps(constant(0x77800000u)));
    value = _mm_or_ps(value, _mm_castsi128_ps(_mm_slli_epi32(_mm_xor_si128(bits, magnitude), 16)));
    if (_mm_movemask_epi8(special) != 0) {  // infinity or NaN: rare
        const __m128i sign = _mm_slli_epi32(_mm_xor_si128(bits, magnitude), 16);
        __m128i fixed =
            select(special, _mm_or_si128(constant(0x7f800000u), sign), _mm_castps_si128(value));
        fixed = select(_mm_cmpgt_epi32(magnitude, constant(0x7c00u)), constant(0x7fffffffu), fixed);
        value = _mm_castsi128_ps(fixed);
    }
    float4 result;
    _mm_storeu_ps(&result.x, value);
    return result;
#else
    return float4{detail::to_float(h.x), detail::to_float(h.y), detail::to_float(h.z),
                  detail::to_float(h.w)};
#endif
}

// The channels go in one by one: a float4 a kernel just built sits in four separate stores, and
// one 16-byte load of them would wait for all four to retire.
__attribute__((always_inline)) inline ushort4 from_float4(const float4& f) {
#if defined(__F16C__)
    using namespace detail;
    const __m128 value = _mm_setr_ps(f.x, f.y, f.z, f.w);
    __m128i packed = _mm_cvtps_ph(value, _MM_FROUND_TO_NEAREST_INT);
    const __m128i u = _mm_and_si128(_mm_castps_si128(value), constant(0x7fffffffu));
    const __m128i past_range = _mm_cmpgt_epi32(u, constant(last_within_half_range));
    if (_mm_movemask_epi8(past_range) != 0) {  // rare: past the half range, infinite or NaN
        // A finite value came out as the infinity of its sign; one less is the largest half.
        const __m128i finite =
            _mm_and_si128(past_range, _mm_cmplt_epi32(u, constant(float_infinity)));
        packed = _mm_add_epi16(packed, _mm_packs_epi32(finite, finite));
        // Every NaN becomes the canonical one.
        const __m128i nan = _mm_cmpgt_epi32(u, constant(float_infinity));
        packed = select(_mm_packs_epi32(nan, nan), _mm_set1_epi16(0x7fff), packed);
    }
    ushort4 result;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&result), packed);
    return result;
#elif defined(__SSE2__)
    using namespace detail;
    const __m128i x = _mm_castps_si128(_mm_setr_ps(f.x, f.y, f.z, f.w));
    const __m128i sign = _mm_and_si128(_mm_srli_epi32(x, 16), constant(0x8000u));
    const __m128i u = _mm_and_si128(x, constant(0x7fffffffu));
    // u - 0x38000000 + 0x0fff + the lowest kept bit, then the dropped bits shifted out.
    const __m128i normal =
        _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(u, constant(0xc8000fffu)),
                                     _mm_and_si128(_mm_srli_epi32(u, 13), constant(1u))),
                       13);
    const __m128i denormal =
        _mm_sub_epi32(_mm_castps_si128(_mm_add_ps(_mm_castsi128_ps(u),
                                                  _mm_castsi128_ps(constant(denormal_magic)))),
                      constant(denormal_magic));
    __m128i value = select(_mm_cmplt_epi32(u, constant(denormal_base)), denormal, normal);
    // Past the range: the half infinity, less one (the largest half) where the value is finite.
    const __m128i saturated =
        _mm_add_epi32(constant(half_infinity), _mm_cmplt_epi32(u, constant(float_infinity)));
    value = select(_mm_cmpgt_epi32(u, constant(last_within_half_range)), saturated, value);
    value = _mm_or_si128(value, sign);
    value = select(_mm_cmpgt_epi32(u, constant(float_infinity)), constant(0x7fffu), value);
    // Each lane holds 16 bits; shifted into the signed range they pack without saturating.
    const __m128i lanes = _mm_sub_epi32(value, constant(0x8000u));
    const __m128i packed =
        _mm_add_epi16(_mm_packs_epi32(lanes, lanes), _mm_set1_epi16(static_cast<short>(0x8000)));
    ushort4 result;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&result), packed);
    return result;
#else
    return ushort4{detail::from_float(f.x), detail::from_float(f.y), detail::from_float(f.z),
                   detail::from_float(f.w)};
#endif
}

}  // inline namespace
}  // namespace cudacpu::half4
