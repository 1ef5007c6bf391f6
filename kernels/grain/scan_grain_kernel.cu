#include "talvoren/gpu/device_prelude.h"

// Scan grain, pixel by pixel, in place over the softened frame.
//
// A film scanner samples the grain at the scan's own pixels: the noise is drawn straight at the
// frame's pixels, with no texture at the film's size. It is the grain pattern of the film grain
// (grain_noise.cuh) with clusters 0.4 x `size` x `cluster_size` pixels wide (1.5 pixels for the
// defaults on a 1920 x 1080 frame), on a grid turned by `rotation` radians, and the same chroma
// mix: at chroma 0 the three channels get the same grain, its colour grows with chroma, and a
// preset with `is_colored` false, which binds 1.0, gets the most colourful grain. The amplitude
// follows the pixel's tone range as the film grain's does (shadows alone up to 0.15, midtones
// from 0.35 to 0.65, highlights from 0.85), times the amount's level and a strength of 0.1; the
// grain has mean 0, so the frame's mean stays where it was. The pattern is a function of the
// pixel and the launch's random number alone. A pixel reads only itself: a NaN or an infinity
// stays in its own channel and spoils nothing around it; a NaN luminance counts as black for
// the amplitude. Alpha is kept.

#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"
#include "kernels/grain/grain_noise.cuh"

using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::prefetch_pass;
using talvoren::device::texture2d;
using talvoren::device::grain::amplitude_at;
using talvoren::device::grain::grain_at;
using talvoren::device::grain::grain_rows;
using talvoren::device::grain::lay;
using talvoren::device::grain::lay_row;
using talvoren::device::grain::make_pattern;
using talvoren::device::grain::Pattern;

// The frame with the scan's noise.
//   0 source: the softened frame; 1 destination: the same texture, written in place
//   2 size: the grain size in pixels of this frame; 3 amount: the amount's level, halved
//   4 shadows, 5 midtones, 6 highlights: levels (NaN and negatives 0)
//   7 cluster_size: clusters per unit of size; 8 clustered: 0 draws every pixel on its own
//   9 color: chroma 0..1 (NaN 0); 10 rotation: the cluster grid's angle in radians
//   11 random: the launch's random number in [0, 1)
extern "C" __global__ void kernel_scan_grain(texture2d<float4> source,
                                             texture2d<float4> destination, float size,
                                             float amount, float shadows, float midtones,
                                             float highlights, float cluster_size, int clustered,
                                             float color, float rotation, float random) {
    const Pattern pattern =
        make_pattern(0.4f * size * cluster_size, rotation, 1, clustered, color, random);
    prefetch_pass(destination, source);
    const BlockRead read_frame(source);
    const BlockStore store(destination);
    // On the cpu the block's first thread may draw the whole block's noise and its amplitudes a
    // row at a time.
    if (grain_rows(
            destination, pattern,
            [&](int x0, int y, int columns, const float* gx, const float* gy, const float* gz) {
                lay_row<talvoren::device::widest_block_row>(
                    read_frame, store, x0, y, columns, amount, shadows, midtones, highlights,
                    [&](int i) { return make_float3(gx[i], gy[i], gz[i]); },
                    [](int) { return 1.0f; });
            })) {
        return;
    }
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 s = read_frame(p.x, p.y);
        const float a = amplitude_at(s, amount, shadows, midtones, highlights);
        store(lay(s, grain_at(pattern, p.x, p.y), a), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_scan_grain)
