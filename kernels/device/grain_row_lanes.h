#include "talvoren/gpu/device_prelude.h"

// One octave of a clustered grain pattern over a row, eight pixels to the vector registers of
// x86-64-v3 (the cpu): cluster_noise's and mixed's arithmetic (grain_noise.cuh) in their order,
// each pixel's in its lane, with the instructions a compiler does not find by itself over a row
// (floor, a byte out of a hash).
#pragma once

#include <cstring>

#include "kernels/device/grain_pattern.h"

#if !defined(__CUDACC__) && defined(__AVX2__)
#include <immintrin.h>
#endif

namespace talvoren::device::grain {

#if !defined(__CUDACC__) && defined(__AVX2__)
namespace lanes {

// mix() in each lane.
__device__ __forceinline__ __m256i mixed_hash(__m256i h) {
    h = _mm256_xor_si256(h, _mm256_srli_epi32(h, 16));
    h = _mm256_mullo_epi32(h, _mm256_set1_epi32(0x7feb352d));
    h = _mm256_xor_si256(h, _mm256_srli_epi32(h, 15));
    h = _mm256_mullo_epi32(h, _mm256_set1_epi32(static_cast<int>(0x846ca68bu)));
    return _mm256_xor_si256(h, _mm256_srli_epi32(h, 16));
}

// layer_code() of each lane's hash for layer Layer: the byte taken by a shuffle that zeroes the
// others.
template <int Layer>
__device__ __forceinline__ __m256 layer_codes(__m256i h) {
    if constexpr (Layer == 0) {
        return _mm256_cvtepi32_ps(_mm256_and_si256(h, _mm256_set1_epi32(0xff)));
    } else if constexpr (Layer == 3) {
        return _mm256_cvtepi32_ps(_mm256_srli_epi32(h, 24));
    } else {
        constexpr char z = -1;
        constexpr char b = Layer;
        const __m256i bytes =
            _mm256_setr_epi8(b, z, z, z, b + 4, z, z, z, b + 8, z, z, z, b + 12, z, z, z, b, z, z,
                             z, b + 4, z, z, z, b + 8, z, z, z, b + 12, z, z, z);
        return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(h, bytes));
    }
}

// The four corners' hashes of each lane's cell and the blend weights across and down.
struct Corners {
    __m256i h00, h10, h01, h11;
    __m256 su, sv;
};

// blended() of cluster_noise for layer Layer, then scaled by the pattern's layer scale.
template <int Layer>
__device__ __forceinline__ __m256 scaled_layer(const Corners& c, __m256 scale) {
    const __m256 c00 = layer_codes<Layer>(c.h00);
    const __m256 c01 = layer_codes<Layer>(c.h01);
    const __m256 top =
        _mm256_add_ps(c00, _mm256_mul_ps(c.su, _mm256_sub_ps(layer_codes<Layer>(c.h10), c00)));
    const __m256 bottom =
        _mm256_add_ps(c01, _mm256_mul_ps(c.su, _mm256_sub_ps(layer_codes<Layer>(c.h11), c01)));
    const __m256 code = _mm256_add_ps(top, _mm256_mul_ps(c.sv, _mm256_sub_ps(bottom, top)));
    // layer_value: code x step - 1 + half a step.
    constexpr float step = 2.0f / 256.0f;
    const __m256 value = _mm256_add_ps(
        _mm256_sub_ps(_mm256_mul_ps(code, _mm256_set1_ps(step)), _mm256_set1_ps(1.0f)),
        _mm256_set1_ps(0.5f * step));
    return _mm256_mul_ps(scale, value);
}

// t x t x (3 - 2 t), the smoothstep weight of a cell fraction.
__device__ __forceinline__ __m256 smoothstep(__m256 t) {
    return _mm256_mul_ps(_mm256_mul_ps(t, t),
                         _mm256_sub_ps(_mm256_set1_ps(3.0f), _mm256_add_ps(t, t)));
}

// The grain of pixels (x0 + i, y), i below count, of a clustered pattern of one octave: each
// channel's value to gx, gy, gz.
__device__ inline void one_octave_row(const Pattern& p, int x0, int y, int count, float* gx,
                                      float* gy, float* gz) {
    const float cy = static_cast<float>(y) + 0.5f;
    const __m256 cos_a = _mm256_set1_ps(p.cos_a);
    const __m256 sin_a = _mm256_set1_ps(p.sin_a);
    const __m256 sin_cy = _mm256_set1_ps(p.sin_a * cy);
    const __m256 cos_cy = _mm256_set1_ps(p.cos_a * cy);
    const __m256 inverse_cell = _mm256_set1_ps(p.inverse_cell);
    const __m256 scale = _mm256_set1_ps(p.layer_scale);
    const __m256 shared_weight = _mm256_set1_ps(p.shared_weight);
    const __m256 own_weight = _mm256_set1_ps(p.own_weight);
    const __m256i seed = _mm256_set1_epi32(static_cast<int>(p.seed));
    const __m256i across_step = _mm256_set1_epi32(static_cast<int>(lattice_across));
    const __m256i down_step = _mm256_set1_epi32(static_cast<int>(lattice_down));
    // float(x0 + i) + 0.5, eight columns on: exact while columns stay within 2^23.
    __m256 cx =
        _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(
                          _mm256_set1_epi32(x0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))),
                      _mm256_set1_ps(0.5f));
    for (int i = 0; i < count; i += 8) {
        const __m256 u =
            _mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(cos_a, cx), sin_cy), inverse_cell);
        const __m256 v =
            _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(sin_a, cx), cos_cy), inverse_cell);
        // floorf; lattice_floor differs from it in a zero's sign alone, which the smoothstep
        // squares away.
        const __m256 fu = _mm256_floor_ps(u);
        const __m256 fv = _mm256_floor_ps(v);
        const __m256i across = _mm256_mullo_epi32(_mm256_cvttps_epi32(fu), across_step);
        const __m256i down = _mm256_mullo_epi32(_mm256_cvttps_epi32(fv), down_step);
        const __m256i left = _mm256_xor_si256(across, seed);
        const __m256i right = _mm256_xor_si256(_mm256_add_epi32(across, across_step), seed);
        const __m256i below = _mm256_add_epi32(down, down_step);
        Corners c;
        c.h00 = mixed_hash(_mm256_xor_si256(left, down));
        c.h10 = mixed_hash(_mm256_xor_si256(right, down));
        c.h01 = mixed_hash(_mm256_xor_si256(left, below));
        c.h11 = mixed_hash(_mm256_xor_si256(right, below));
        c.su = smoothstep(_mm256_sub_ps(u, fu));
        c.sv = smoothstep(_mm256_sub_ps(v, fv));
        const __m256 shared = _mm256_mul_ps(shared_weight, scaled_layer<3>(c, scale));
        const __m256 r =
            _mm256_add_ps(shared, _mm256_mul_ps(own_weight, scaled_layer<0>(c, scale)));
        const __m256 g =
            _mm256_add_ps(shared, _mm256_mul_ps(own_weight, scaled_layer<1>(c, scale)));
        const __m256 b =
            _mm256_add_ps(shared, _mm256_mul_ps(own_weight, scaled_layer<2>(c, scale)));
        if (count - i >= 8) {
            _mm256_storeu_ps(gx + i, r);
            _mm256_storeu_ps(gy + i, g);
            _mm256_storeu_ps(gz + i, b);
        } else {
            // The row's last pixels: the lanes past it are drawn and dropped.
            const auto size = static_cast<std::size_t>(count - i) * sizeof(float);
            float lanes[8];
            _mm256_storeu_ps(lanes, r);
            std::memcpy(gx + i, lanes, size);
            _mm256_storeu_ps(lanes, g);
            std::memcpy(gy + i, lanes, size);
            _mm256_storeu_ps(lanes, b);
            std::memcpy(gz + i, lanes, size);
        }
        cx = _mm256_add_ps(cx, _mm256_set1_ps(8.0f));
    }
}

}  // namespace lanes
#endif

// The grain of pixels (x0 + i, y), i below count, of a clustered pattern of one octave, each
// channel's value to gx, gy, gz, in vector lanes: true then; false where there are no such lanes
// (a GPU, an x86-64 build before v3).
__device__ inline bool one_octave_row_in_lanes(const Pattern& p, int x0, int y, int count,
                                               float* gx, float* gy, float* gz) {
#if !defined(__CUDACC__) && defined(__AVX2__)
    lanes::one_octave_row(p, x0, y, count, gx, gy, gz);
    return true;
#else
    (void)p, (void)x0, (void)y, (void)count, (void)gx, (void)gy, (void)gz;
    return false;
#endif
}

}  // namespace talvoren::device::grain
