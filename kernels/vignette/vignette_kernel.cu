#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"
#include "kernels/device/vignette_rows.h"
#include "kernels/device/written_texture.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::prefetch_pass;
using talvoren::device::texture2d;
using talvoren::device::vignetted_block_rows;
using talvoren::device::VignetteShape;
using talvoren::device::written_texture2d;

// The vignette is an exposure change that grows from the centre outwards, as a lens's light
// fall-off does, but shaped by the user rather than by the optics.
//
// Distance: r is measured from the centre in the frame's own pixels, so the shape is round on
// screen at ratio 0, in units of half the frame's diagonal (a centred vignette reaches the
// corners at r = 1). The aspect ratio stretches it, 2^ratio times as wide as high, keeping its
// area. The centre and the frame rectangle are in normalised coordinates of the frame; the
// rectangle is the frame whole unless a caller narrows it.
//
// Fall-off: w = smoothstep(inner edge, outer edge, r), 0 inside the inner edge and 1 beyond the
// outer one, smooth at both ends so the edge leaves no Mach band.
//
// Exposure: the light is multiplied by 2^(exposure x w). The working space is a pure power law
// (gamma 2.4, negatives mirrored), so a gain in light is its 2.4th root on working values: the
// working values are multiplied by 2^(exposure x w / 2.4), with no round trip through linear
// light. Opacity mixes the result with the source.
// Where the mix leaves the gain at exactly 1 (inside the inner edge, exposure or opacity 0) the
// pixel is the source's, bit for bit. NaN and infinities are scaled like any value: NaN stays NaN,
// an infinity keeps its sign. Alpha passes through.

// 0 source; 1 destination; 2 centre (0..1 of the frame rectangle); 3 inner edge; 4 outer edge
// (both in half diagonals, inner below outer); 5 exposure (stops; negative darkens); 6 ratio
// (-1..1); 7 opacity (0..1); 8 reserved0, 9 reserved1, 10 reserved2, 11 reserved3 (0, unused);
// 12 source width (pixels); 13 frame low corner; 14 frame high corner (normalised). Grid: the
// destination.
extern "C" __global__ void kernel_vignette(texture2d<float4> source,
                                           written_texture2d<float4> destination, float2 centre,
                                           float inner_edge, float outer_edge, float exposure,
                                           float ratio, float opacity, int /*reserved0*/,
                                           int /*reserved1*/, int /*reserved2*/, int /*reserved3*/,
                                           int source_width, float2 frame_low, float2 frame_high) {
    const VignetteShape shape(centre, inner_edge, outer_edge, exposure, ratio, opacity,
                              source_width, frame_low, frame_high, source, destination);
    if (vignetted_block_rows(source, destination, shape)) {
        return;
    }
    prefetch_pass(destination, source);
    const BlockFetch<> read_source(source, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        store(VignetteShape::vignetted(read_source(p.x, p.y),
                                       shape.mix(static_cast<float>(p.x), shape.across(p.y))),
              p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_vignette)
