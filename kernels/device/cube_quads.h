#include "talvoren/gpu/device_prelude.h"

// A cube converted voxel by voxel (convert_into) with the arithmetic written once over
// Channels<F> (lanes.h): on the cpu, while the block paths are on and both cubes are float ones
// seen whole, the block's first thread takes four voxels of a row at once in vector lanes (a
// separable conversion's joined part up to sixteen), so that a conversion whose cost is a chain
// of dependent steps runs several chains side by side. Each lane goes through the float's
// operations: the same bits as one voxel at a time.
#pragma once

#include <cstring>

#include "kernels/device/block_octet_pairs.h"
#include "kernels/device/cube_texels.h"
#include "kernels/device/lanes.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace detail {

// While the block paths are on and both cubes are float ones seen whole, the block's first
// thread calls rows(from, to, x0, x1, y0, y1, z) for its columns x0..x1 - 1 and rows y0..y1 - 1
// of slice z (none where the block lies outside) and ends the block: true then; false where
// for_texels_in must run.
template <typename Rows>
inline bool cube_slice_rows(const texture3d<float4>& grid, const texture3d<float4>& destination,
                            const Rows& rows) {
    if (!gpu::device::block_paths || threadIdx.x != 0 || threadIdx.y != 0 || threadIdx.z != 0 ||
        blockDim.z != 1 || grid.width != destination.width || grid.height != destination.height ||
        grid.depth != destination.depth) {
        return false;
    }
    const DirectVoxels from(grid);
    const DirectVoxels to(destination);
    if (from.texels == nullptr || from.half || to.texels == nullptr || to.half) {
        return false;
    }
    gpu::device::block_done = true;
    const unsigned long long x0 = static_cast<unsigned long long>(blockIdx.x) * blockDim.x;
    const unsigned long long y0 = static_cast<unsigned long long>(blockIdx.y) * blockDim.y;
    const int z = static_cast<int>(blockIdx.z);
    if (x0 >= destination.width || y0 >= destination.height || !destination.contains(0, 0, z)) {
        return true;
    }
    rows(from, to, static_cast<int>(x0), static_cast<int>(min(x0 + blockDim.x, destination.width)),
         static_cast<int>(y0), static_cast<int>(min(y0 + blockDim.y, destination.height)), z);
    return true;
}

// True when the block was converted (and ended); false where for_texels_in must run.
template <typename Convert>
inline bool converted_quads(const texture3d<float4>& grid, const texture3d<float4>& destination,
                            const Convert& convert) {
    return cube_slice_rows(
        grid, destination,
        [&](const DirectVoxels& from, const DirectVoxels& to, int x0, int x1, int y0, int y1, int z)
            TALVOREN_INLINE_BODY {
                for (int y = y0; y < y1; ++y) {
                    const auto read = [&](int x, int)
                                          TALVOREN_INLINE_BODY { return from.read(x, y, z); };
                    for (int x = x0; x < x1; x += 4) {
                        const int count = min(4, x1 - x);
                        const Channels<lanes4> out = convert(gather4(read, x, y, count));
                        for (int k = 0; k < count; ++k) {
                            to.write(texel_of(out, k), x + k, y, z);
                        }
                    }
                }
            });
}

// The widest block converted_separable_quads takes.
inline constexpr int widest_separable_block = 64;

// The block's rows as converted_quads takes them, for a conversion made of a part per channel
// (convert.own) and a part over the three (convert.joined): a channel's own part is taken once
// for a value that repeats, as the identity cube's do: green and blue along a row that holds one
// value of each, red along a row that holds the row before's. Each part of the same bits gives
// the same bits (one value, or lanes alike). True when the block was converted (and ended).
template <typename Convert>
inline bool converted_separable_quads(const texture3d<float4>& grid,
                                      const texture3d<float4>& destination,
                                      const Convert& convert) {
    if (blockDim.x > widest_separable_block) {
        return false;
    }
    return cube_slice_rows(
        grid, destination,
        [&](const DirectVoxels& from, const DirectVoxels& to, int first, int x1, int y0, int y1,
            int z) {
            typedef int ints4 __attribute__((vector_size(16)));
            const auto same = [](const lanes4& a, const lanes4& b) TALVOREN_INLINE_BODY {
                const ints4 equal = __builtin_bit_cast(ints4, a) == __builtin_bit_cast(ints4, b);
                return (equal[0] & equal[1] & equal[2] & equal[3]) != 0;
            };
            const int quads = (x1 - first + 3) / 4;
            Channels<lanes4> codes[widest_separable_block / 4];
            lanes4 reds[widest_separable_block / 4];
            lanes4 red_parts[widest_separable_block / 4];
            bool have_reds = false;
            for (int y = y0; y < y1; ++y) {
                const auto read = [&](int x, int)
                                      TALVOREN_INLINE_BODY { return from.read(x, y, z); };
                for (int q = 0; q < quads; ++q) {
                    codes[q] = gather4(read, first + 4 * q, y, min(4, x1 - first - 4 * q));
                }
                const lanes4 green = constant<lanes4>(codes[0].y[0]);
                const lanes4 blue = constant<lanes4>(codes[0].z[0]);
                bool uniform = true;
                bool same_reds = have_reds;
                for (int q = 0; q < quads; ++q) {
                    uniform = uniform && same(codes[q].y, green) && same(codes[q].z, blue);
                    same_reds = same_reds && same(codes[q].x, reds[q]);
                }
                if (uniform && !same_reds) {
                    for (int q = 0; q < quads; ++q) {
                        reds[q] = codes[q].x;
                        red_parts[q] = convert.own(codes[q].x);
                    }
                    have_reds = true;
                }
                const lanes4 green_part = constant<lanes4>(convert.own(codes[0].y[0]));
                const lanes4 blue_part = constant<lanes4>(convert.own(codes[0].z[0]));
                const auto store = [&](const Channels<lanes4>& out, int q) TALVOREN_INLINE_BODY {
                    const int x = first + 4 * q;
                    for (int k = 0; k < min(4, x1 - x); ++k) {
                        to.write(texel_of(out, k), x + k, y, z);
                    }
                };
                int q = 0;
#if defined(__AVX__)
                // Four quads' joined parts at once as a pair of octets (block_octet_pairs.h), or
                // two in eight lanes: one quad's chain of steps alone leaves the processor
                // waiting on each.
                if (uniform) {
                    const lanes8 greens = joined(green_part, green_part);
                    const lanes8 blues = joined(blue_part, blue_part);
                    const auto octet = [&](int at) TALVOREN_INLINE_BODY {
                        return Channels<lanes8>{joined(red_parts[at], red_parts[at + 1]), greens,
                                                blues, joined(codes[at].w, codes[at + 1].w)};
                    };
                    for (; q + 3 < quads; q += 4) {
                        const Channels<OctetPair> out =
                            convert.joined(paired(octet(q), octet(q + 2)));
                        const Channels<lanes8> low = octet_of<0>(out);
                        const Channels<lanes8> high = octet_of<1>(out);
                        store(quad_of<0>(low), q);
                        store(quad_of<1>(low), q + 1);
                        store(quad_of<0>(high), q + 2);
                        store(quad_of<1>(high), q + 3);
                    }
                    for (; q + 1 < quads; q += 2) {
                        const Channels<lanes8> out = convert.joined(octet(q));
                        store(quad_of<0>(out), q);
                        store(quad_of<1>(out), q + 1);
                    }
                }
#endif
                for (; q < quads; ++q) {
                    const Channels<lanes4> out =
                        uniform ? convert.joined(Channels<lanes4>{red_parts[q], green_part,
                                                                  blue_part, codes[q].w})
                                : convert(codes[q]);
                    store(out, q);
                }
            }
        });
}

}  // namespace detail
#endif

// Each texel of `destination` convert(the channels of grid's texel there), as convert_into.
template <typename Convert>
__device__ __forceinline__ void convert_channels_into(const texture3d<float4>& grid,
                                                      const texture3d<float4>& destination,
                                                      const Convert& convert) {
#if !defined(__CUDACC__)
    if (detail::converted_quads(grid, destination, convert)) {
        return;
    }
#endif
    convert_into(grid, destination, [&](const float4& texel) TALVOREN_INLINE_BODY {
        return texel_of(convert(channels(texel)));
    });
}

// As convert_channels_into, for convert(c) = convert.joined({convert.own(c.x), convert.own(c.y),
// convert.own(c.z), c.w}) over F (a float, or on the cpu vector lanes): the cpu's block takes
// each channel's own part once for a value that repeats (detail::converted_separable_quads).
template <typename Convert>
__device__ __forceinline__ void convert_separable_into(const texture3d<float4>& grid,
                                                       const texture3d<float4>& destination,
                                                       const Convert& convert) {
#if !defined(__CUDACC__)
    if (detail::converted_separable_quads(grid, destination, convert)) {
        return;
    }
#endif
    convert_channels_into(grid, destination, convert);
}

}  // namespace talvoren::device
