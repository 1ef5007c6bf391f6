// What the grain kernels share: the grain pattern of a point and a launch's random number, the
// tone range weights, and how the grain is laid on a pixel. See the top of each kernel source.
#pragma once

#include "kernels/device/block_rows.h"
#include "kernels/device/grain_lay.h"
#include "kernels/device/grain_pattern.h"
#include "kernels/device/grain_row_lanes.h"
#include "kernels/device/pixel.h"

namespace talvoren::device::grain {

// The grain of a finished pixel is about 0.1 x the level at its tone range, for unit grain.
constexpr float strength = 0.1f;
// The range the 8-bit texture holds: a pattern of one octave stays within +-3.3; values beyond
// +-4 (of several octaves) saturate.
constexpr float coded_range = 4.0f;
// sqrt(3): lattice values uniform in [-1, 1) have a standard deviation of 1 / sqrt(3).
constexpr float unit_deviation = 1.7320508f;

// The launch's random number as the pattern's seed; different numbers give different seeds.
__device__ inline unsigned seed_of(float random) {
    return mix(__float_as_uint(random) ^ 0x9e3779b9u);
}

// The hash of lattice point (i, j): one byte for each of the four layers, each uniform over 256
// levels. Layers 0, 1, 2 (the low bytes first) are the channels' own, layer 3 the shared one.
__device__ __forceinline__ unsigned lattice(int i, int j, unsigned seed) {
    return mix(static_cast<unsigned>(i) * lattice_across ^ static_cast<unsigned>(j) * lattice_down ^
               seed);
}

__device__ __forceinline__ float layer_code(unsigned h, int layer) {
    // Through int, which converts in vector registers: a byte converts alike either way.
    return static_cast<float>(static_cast<int>((h >> (8 * layer)) & 0xffu));
}

// A layer's code, or a blend of codes, as a value in [-1, 1) with mean 0.
__device__ __forceinline__ float layer_value(float code) {
    constexpr float step = 2.0f / 256.0f;
    return code * step - 1.0f + 0.5f * step;
}

__device__ __forceinline__ float4 layer_values(unsigned h) {
    return make_float4(layer_value(layer_code(h, 0)), layer_value(layer_code(h, 1)),
                       layer_value(layer_code(h, 2)), layer_value(layer_code(h, 3)));
}

// Value noise: the four lattice points around (u, v), blended with smoothstep weights, so the
// grain is a field of soft clusters one lattice cell wide. Mean 0. The codes are blended first
// and turned into values once: the blend's weights sum to 1.
// floorf(x) for x within the int range, which the pattern keeps lattice coordinates in: the
// truncation, less one where it lies above x, found from the sign of x less it (plus 0, so that
// -0 less 0 counts as 0) without a comparison, so that a compiler can run it in vector
// registers. Only a zero's sign may differ from floorf, and x - floor then squares it away.
__device__ __forceinline__ float lattice_floor(float x) {
    const float t = static_cast<float>(static_cast<int>(x));
    return t - static_cast<float>(static_cast<int>(__float_as_uint((x - t) + 0.0f) >> 31));
}

__device__ __forceinline__ float4 cluster_noise(float u, float v, unsigned seed) {
    const float fu = lattice_floor(u);
    const float fv = lattice_floor(v);
    const int i = static_cast<int>(fu);
    const int j = static_cast<int>(fv);
    const float tu = u - fu;
    const float tv = v - fv;
    const float su = tu * tu * (3.0f - 2.0f * tu);
    const float sv = tv * tv * (3.0f - 2.0f * tv);
    // lattice() of the four points, each coordinate multiplied once: (i + 1) x A is i x A + A
    // in the unsigned wrap-around the hash works in.
    const unsigned across = static_cast<unsigned>(i) * lattice_across;
    const unsigned down = static_cast<unsigned>(j) * lattice_down;
    const unsigned h00 = mix(across ^ down ^ seed);
    const unsigned h10 = mix((across + lattice_across) ^ down ^ seed);
    const unsigned h01 = mix(across ^ (down + lattice_down) ^ seed);
    const unsigned h11 = mix((across + lattice_across) ^ (down + lattice_down) ^ seed);
    const auto blended = [&](int layer) {
        const float c00 = layer_code(h00, layer);
        const float c01 = layer_code(h01, layer);
        const float top = c00 + su * (layer_code(h10, layer) - c00);
        const float bottom = c01 + su * (layer_code(h11, layer) - c01);
        return layer_value(top + sv * (bottom - top));
    };
    return make_float4(blended(0), blended(1), blended(2), blended(3));
}

// The pattern's settings as the kernels receive them. A cell below a quarter pixel (NaN
// included) is a quarter pixel, so the lattice coordinates stay well within the int range; a
// rotation that is not finite is none; chroma is saturated to 0..1 (NaN 0); octaves are 1..4.
__device__ inline Pattern make_pattern(float cell, float rotation, int octaves, int clustered,
                                       float chroma, float random) {
    Pattern p;
    p.inverse_cell = 1.0f / (cell > 0.25f ? min(cell, 1.0e6f) : 0.25f);
    const float angle = isfinite(rotation) ? rotation : 0.0f;
    p.cos_a = cosf(angle);
    p.sin_a = sinf(angle);
    p.octaves = octaves < 1 ? 1 : (octaves > 4 ? 4 : octaves);
    p.clustered = clustered != 0;
    float power = 0.0f;
    float weight = 1.0f;
    for (int k = 0; k < p.octaves; ++k) {
        power += weight * weight;
        weight *= 0.5f;
    }
    // The smoothstep blend of four lattice values keeps about 0.743 of their deviation.
    p.layer_scale = unit_deviation / (p.clustered ? 0.743f * sqrtf(power) : 1.0f);
    // The mix keeps the deviation whatever the chroma.
    const float c = __saturatef(chroma);
    const float keep = 1.0f - c;
    const float norm = rsqrtf(keep * keep + c * c);
    p.shared_weight = keep * norm;
    p.own_weight = c * norm;
    p.seed = seed_of(random);
    return p;
}

// The four layers of the pattern at pixel (x, y), each with a deviation near 1 and mean 0.
__device__ __forceinline__ float4 layers_at(const Pattern& p, int x, int y) {
    float4 sum;
    if (!p.clustered) {
        sum = layer_values(lattice(x, y, p.seed));
    } else {
        const float cx = static_cast<float>(x) + 0.5f;
        const float cy = static_cast<float>(y) + 0.5f;
        sum = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
        float inverse_cell = p.inverse_cell;
        float weight = 1.0f;
        for (int k = 0; k < p.octaves; ++k) {
            const float u = (p.cos_a * cx - p.sin_a * cy) * inverse_cell;
            const float v = (p.sin_a * cx + p.cos_a * cy) * inverse_cell;
            const float4 n = cluster_noise(u, v, p.seed + 0x9e3779b9u * static_cast<unsigned>(k));
            sum = make_float4(sum.x + weight * n.x, sum.y + weight * n.y, sum.z + weight * n.z,
                              sum.w + weight * n.w);
            inverse_cell = min(2.0f * inverse_cell, 4.0f);
            weight *= 0.5f;
        }
    }
    const float scale = p.layer_scale;
    return make_float4(scale * sum.x, scale * sum.y, scale * sum.z, scale * sum.w);
}

// The shared layer and each channel's own, mixed by chroma with the mix's deviation kept, so
// chroma moves the grain's colour and not its strength.
__device__ __forceinline__ float3 mixed(const Pattern& p, const float4& l) {
    const float shared = p.shared_weight * l.w;
    return make_float3(shared + p.own_weight * l.x, shared + p.own_weight * l.y,
                       shared + p.own_weight * l.z);
}

// The grain of pixel (x, y).
__device__ __forceinline__ float3 grain_at(const Pattern& p, int x, int y) {
    return mixed(p, layers_at(p, x, y));
}

// The grain of `count` pixels (at most Widest) of row y from column x0, a channel to an array:
// grain_at's arithmetic in its order for each pixel, octave after octave over the whole row, so
// that a compiler can run the row's loops in vector registers.
template <int Widest>
__device__ inline void grain_row(const Pattern& p, int x0, int y, int count, float* gx, float* gy,
                                 float* gz) {
    // The four layers' sums, a layer to an array.
    const float scale = p.layer_scale;
    if (p.clustered && p.octaves == 1) {
        // One octave, each pixel's grain at once: the sum 0 + 1 x n of the loop below is n
        // itself, n being finite and never -0 (layer_value ends adding a positive constant).
        if (one_octave_row_in_lanes(p, x0, y, count, gx, gy, gz)) {
            return;
        }
        const float cy = static_cast<float>(y) + 0.5f;
        for (int i = 0; i < count; ++i) {
            const float cx = static_cast<float>(x0 + i) + 0.5f;
            const float u = (p.cos_a * cx - p.sin_a * cy) * p.inverse_cell;
            const float v = (p.sin_a * cx + p.cos_a * cy) * p.inverse_cell;
            const float4 n = cluster_noise(u, v, p.seed);
            const float3 g =
                mixed(p, make_float4(scale * n.x, scale * n.y, scale * n.z, scale * n.w));
            gx[i] = g.x;
            gy[i] = g.y;
            gz[i] = g.z;
        }
        return;
    }
    float s0[Widest];
    float s1[Widest];
    float s2[Widest];
    float s3[Widest];
    if (!p.clustered) {
        for (int i = 0; i < count; ++i) {
            const float4 n = layer_values(lattice(x0 + i, y, p.seed));
            s0[i] = n.x;
            s1[i] = n.y;
            s2[i] = n.z;
            s3[i] = n.w;
        }
    } else {
        for (int i = 0; i < count; ++i) {
            s0[i] = s1[i] = s2[i] = s3[i] = 0.0f;
        }
        const float cy = static_cast<float>(y) + 0.5f;
        float inverse_cell = p.inverse_cell;
        float weight = 1.0f;
        for (int k = 0; k < p.octaves; ++k) {
            const unsigned seed = p.seed + 0x9e3779b9u * static_cast<unsigned>(k);
            for (int i = 0; i < count; ++i) {
                const float cx = static_cast<float>(x0 + i) + 0.5f;
                const float u = (p.cos_a * cx - p.sin_a * cy) * inverse_cell;
                const float v = (p.sin_a * cx + p.cos_a * cy) * inverse_cell;
                const float4 n = cluster_noise(u, v, seed);
                s0[i] = s0[i] + weight * n.x;
                s1[i] = s1[i] + weight * n.y;
                s2[i] = s2[i] + weight * n.z;
                s3[i] = s3[i] + weight * n.w;
            }
            inverse_cell = min(2.0f * inverse_cell, 4.0f);
            weight *= 0.5f;
        }
    }
    for (int i = 0; i < count; ++i) {
        const float3 g =
            mixed(p, make_float4(scale * s0[i], scale * s1[i], scale * s2[i], scale * s3[i]));
        gx[i] = g.x;
        gy[i] = g.y;
        gz[i] = g.z;
    }
}

// The grain of the thread's block a row at a time where block_rows takes it (the cpu):
// row(x0, y, columns, gx, gy, gz) for each of the block's rows inside `destination`, the grain of
// pixel (x0 + i, y) a channel to an array; false where the per-pixel code must run.
template <typename Row>
__device__ inline bool grain_rows(const texture2d<float4>& destination, const Pattern& p,
                                  const Row& row) {
    constexpr int widest = widest_block_row;
    return block_rows(destination, [&](int x0, int y, int columns) {
        float gx[widest];
        float gy[widest];
        float gz[widest];
        grain_row<widest>(p, x0, y, columns, gx, gy, gz);
        row(x0, y, columns, gx, gy, gz);
    });
}

// c ? a : b in bit operations, which a compiler runs in vector registers over a row where a
// jump would keep it from them.
__device__ __forceinline__ float pick(bool c, float a, float b) {
    const unsigned mask = 0u - static_cast<unsigned>(c);
    return __uint_as_float((__float_as_uint(a) & mask) | (__float_as_uint(b) & ~mask));
}

// t within 0..1, NaN 0.
__device__ __forceinline__ float saturated(float t) {
    return pick(t >= 1.0f, 1.0f, pick(t > 0.0f, t, 0.0f));
}

__device__ __forceinline__ float smooth01(float t) {
    const float s = saturated(t);
    return s * s * (3.0f - 2.0f * s);
}

// The pixel's share of each tone range by its luminance y: shadows alone up to 0.15, midtones
// alone from 0.35 to 0.65, highlights alone from 0.85 (and above 1); smooth crossings between,
// the three summing to 1. NaN counts as black.
// The levels here are gains already.
__device__ __forceinline__ float tone_gain(float y, float shadows, float midtones,
                                           float highlights) {
    const float lum = pick(y > 0.0f, y, 0.0f);
    const float w_shadows = 1.0f - smooth01((lum - 0.15f) / 0.2f);
    const float w_highlights = smooth01((lum - 0.65f) / 0.2f);
    const float w_midtones = 1.0f - w_shadows - w_highlights;
    return shadows * w_shadows + midtones * w_midtones + highlights * w_highlights;
}

__device__ inline float tone_level(float y, float shadows, float midtones, float highlights) {
    return tone_gain(y, gain(shadows), gain(midtones), gain(highlights));
}

// The amplitude at a pixel: strength x the amount's level x its tone range's level.
__device__ inline float amplitude_at(const float4& pixel, float amount, float shadows,
                                     float midtones, float highlights) {
    return strength * gain(amount) * tone_level(luminance(pixel), shadows, midtones, highlights);
}

// amplitude_at for `count` pixels (at most Widest), its arithmetic in its order over arrays, so
// that a compiler can run the row in vector registers, without jumps.
template <int Widest>
__device__ inline void amplitudes(const float4* pixels, int count, float amount, float shadows,
                                  float midtones, float highlights, float* a) {
    float r[Widest];
    float g[Widest];
    float b[Widest];
    for (int i = 0; i < count; ++i) {
        r[i] = pixels[i].x;
        g[i] = pixels[i].y;
        b[i] = pixels[i].z;
    }
    const float level = strength * gain(amount);
    const float s = gain(shadows);
    const float m = gain(midtones);
    const float h = gain(highlights);
    for (int i = 0; i < count; ++i) {
        a[i] = level * tone_gain(luminance(make_float3(r[i], g[i], b[i])), s, m, h);
    }
}

// The grain laid over a row of the frame in place: pixels (x0 + i, y) read, their amplitudes
// found together (amplitudes), each times coverage(i), and grain(i) laid on (lay).
template <int Widest, typename Read, typename Store, typename Grain, typename Coverage>
__device__ inline void lay_row(const Read& read, const Store& store, int x0, int y, int count,
                               float amount, float shadows, float midtones, float highlights,
                               const Grain& grain, const Coverage& coverage) {
    float4 s[Widest];
    float a[Widest];
    for (int i = 0; i < count; ++i) {
        s[i] = read(x0 + i, y);
    }
    amplitudes<Widest>(s, count, amount, shadows, midtones, highlights, a);
    for (int i = 0; i < count; ++i) {
        store(lay(s[i], grain(i), coverage(i) * a[i]), x0 + i, y);
    }
}

__device__ inline uchar4 encode(const float3& g) {
    const auto code = [](float v) {
        const float t = __saturatef(v / (2.0f * coded_range) + 0.5f);
        return static_cast<unsigned char>(t * 255.0f + 0.5f);
    };
    return make_uchar4(code(g.x), code(g.y), code(g.z), 128);
}

__device__ inline float3 decode(const uchar4& c) {
    const auto value = [](unsigned char v) {
        return (static_cast<float>(v) / 255.0f - 0.5f) * (2.0f * coded_range);
    };
    return make_float3(value(c.x), value(c.y), value(c.z));
}

}  // namespace talvoren::device::grain
