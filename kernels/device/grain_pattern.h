#include "talvoren/gpu/device_prelude.h"

// What the grain pattern's per-pixel code and its cpu rows share: the lattice hash and the
// pattern's settings (grain_noise.cuh draws with them).
#pragma once

namespace talvoren::device::grain {

// A 32-bit integer hash (two rounds of multiply and xor-shift): neighbouring inputs give
// unrelated outputs.
__device__ __forceinline__ unsigned mix(unsigned h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// The lattice's steps: the hash of point (i, j) mixes i x across ^ j x down ^ the seed.
constexpr unsigned lattice_across = 0x8da6b343u;
constexpr unsigned lattice_down = 0xd8163841u;

// How the pattern is drawn, with what every pixel shares worked out once.
struct Pattern {
    float inverse_cell;  // 1 / the cluster width in pixels of the pattern's grid
    float cos_a;         // the grid's rotation
    float sin_a;
    int octaves;          // cluster sizes summed, each half the last
    bool clustered;       // false: every pixel draws its own values
    float layer_scale;    // brings the sum of the octaves to a deviation near 1
    float shared_weight;  // the mix of the shared layer and each channel's own, by chroma
    float own_weight;
    unsigned seed;
};

}  // namespace talvoren::device::grain
