#include "talvoren/gpu/device_prelude.h"

// The film's grain texture, texel by texel.
//
// The texture is the film frame at its canvas size: one texel per grain site, so a frame on a
// larger film shows finer grain. Silver halide crystals are not scattered one by one: they
// gather into clusters, here a value-noise field whose cells are `cluster_size` x `scale`
// texels wide, on a grid turned by `rotation` radians so that clusters never line up with the
// pixel rows. Each texel holds three grains, one per colour channel: a luminance layer shared by
// the three and a layer of each channel's own (the dye clouds of the three emulsion layers),
// mixed by the chroma argument. At chroma 0 the three channels get the same grain; the grain's
// colour grows with chroma up to three independent grains at 1. The Chroma slider is read that
// way, so a preset with `is_colored` false, which binds 1.0, gets the most colourful grain of
// all. The mix keeps the grain's deviation (near 1) whatever the chroma; its mean is 0.
//
// The pattern is a function of the texel and the launch's random number alone: the same number
// draws the same texture, another number another one. The picture is not read: the grain of a
// film does not depend on what is exposed on it; the resampler weighs it by tone.
//
// The _8bit twin writes the grain coded into 0..255 over +-4.

#include "kernels/device/block_prefetch.h"
#include "kernels/device/half_rows.h"
#include "kernels/device/pixel.h"
#include "kernels/device/unread_texture.h"
#include "kernels/device/written_texture.h"
#include "kernels/grain/grain_noise.cuh"

using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::prefetch_pass;
using talvoren::device::RowStore;
using talvoren::device::texture2d;
using talvoren::device::unread_texture2d;
using talvoren::device::written_texture2d;
using talvoren::device::grain::encode;
using talvoren::device::grain::grain_at;
using talvoren::device::grain::grain_rows;
using talvoren::device::grain::make_pattern;
using talvoren::device::grain::Pattern;

namespace {

__device__ inline Pattern pattern_of(int octaves, float cluster_size, float scale, int clustered,
                                     float color, float rotation, float random) {
    // A scale that is not a number takes 1.
    const float size = scale == scale ? scale : 1.0f;
    return make_pattern(cluster_size * size, rotation, octaves, clustered, color, random);
}

}  // namespace

// The grain texture, float texels (r, g, b grain; alpha 0).
//   0 source: the frame (not read); 1 destination: the grain texture
//   2 octaves: cluster sizes summed (1..4); 3 cluster_size: cluster width in texels at scale 1
//   4 scale: the Size slider, 0.5..1.4; 5 clustered: 0 draws every texel on its own
//   6 color: chroma 0..1 (NaN 0); 7 rotation: the cluster grid's angle in radians
//   8 random: the launch's random number in [0, 1)
extern "C" __global__ void kernel_film_grain_generator(unread_texture2d<float4>,
                                                       written_texture2d<float4> destination,
                                                       int octaves, float cluster_size, float scale,
                                                       int clustered, float color, float rotation,
                                                       float random) {
    const Pattern pattern =
        pattern_of(octaves, cluster_size, scale, clustered, color, rotation, random);
    prefetch_pass(destination);
    const BlockStore store(destination);
    // On the cpu the block's first thread may draw the whole block a row at a time, and write a
    // half texture's row at once.
    const RowStore store_row(destination);
    if (grain_rows(destination, pattern,
                   [&](int x0, int y, int columns, const float* gx, const float* gy,
                       const float* gz) { store_row(x0, y, columns, gx, gy, gz, 0.0f); })) {
        return;
    }
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float3 g = grain_at(pattern, p.x, p.y);
        store(make_float4(g.x, g.y, g.z, 0.0f), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_film_grain_generator)

// The same grain into an rgba8 texture, coded over +-4 (see grain_noise.cuh).
//   the arguments of kernel_film_grain_generator
extern "C" __global__ void kernel_film_grain_generator_8bit(unread_texture2d<float4>,
                                                            texture2d<uchar4> destination,
                                                            int octaves, float cluster_size,
                                                            float scale, int clustered, float color,
                                                            float rotation, float random) {
    const Pattern pattern =
        pattern_of(octaves, cluster_size, scale, clustered, color, rotation, random);
    talvoren::device::for_thread_pixels([&](int2 p) TALVOREN_INLINE_BODY {
        if (destination.contains(p.x, p.y)) {
            destination.write(encode(grain_at(pattern, p.x, p.y)), p.x, p.y);
        }
    });
}
TALVOREN_REGISTER_KERNEL(kernel_film_grain_generator_8bit)
