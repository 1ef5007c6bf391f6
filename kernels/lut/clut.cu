// The lookup-table kernels: identities of the three layouts, and conversions and resamplings
// between them.
//
// Layouts. A table of N points per axis maps the colour of grid point (r, g, b), r, g and b from
// 0 to N - 1, whose grid value is (r / (N - 1), g / (N - 1), b / (N - 1)) (0 for N = 1), to the
// RGB of its texel; alpha is carried along.
// - 3D: a texture N x N x N; grid point (r, g, b) is texel (x, y, z) = (r, g, b).
// - 2D: a square image of side level^3 holding a cube of N = level^2 points: grid point
//   (r, g, b) is entry i = r + g N + b N^2, the entries in row order (x = i mod side, y = i div
//   side). A Hald image has the same order, which is why its pixels become a 3D table's texels
//   unchanged.
// - "1D": stored, read and converted exactly as a 3D table of the same size (the 1D identity
//   is a size^3 cube); the layout names where the table goes, not another way of reading it.
//
// The identity kernels write grid value x scale + offset in RGB, 1 in alpha: their float2
// argument is (scale, offset), and (1, 0) makes the identity.
//
// Conversions take arguments 0 the destination as it stands (the identity of its layout), 1 the
// destination again, written, 2 the source table; grid: the destination. Each texel reads only
// its own texel of argument 0, which holds the grid value it stands for, looks that colour up in
// the source by trilinear interpolation between the source's grid points (colours outside 0..1
// clamp to its edges, NaN reads as 0) and writes the result.
#include "kernels/device/block_rows.h"
#include "kernels/device/block_table_conversion.h"
#include "kernels/device/cube_lookup.h"
#include "kernels/device/cube_texels.h"
#include "kernels/device/pixel.h"
#include "kernels/device/square_table.h"
#include "kernels/device/texel_reads.h"
#include "kernels/device/written_texture.h"
#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texture3d.h"

using talvoren::device::block_rows;
using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::cell_lookup;
using talvoren::device::convert_into;
using talvoren::device::converted_from_cube;
using talvoren::device::converted_from_square;
using talvoren::device::cube_axis;
using talvoren::device::cube_cell;
using talvoren::device::CubeAxis;
using talvoren::device::CubeCell;
using talvoren::device::CubeTexels;
using talvoren::device::for_pixels_in;
using talvoren::device::for_texels_in;
using talvoren::device::lerp4;
using talvoren::device::texture2d;
using talvoren::device::texture3d;
using talvoren::device::trilinear;
using talvoren::device::with_texels;
using talvoren::device::with_voxel_writes;
using talvoren::device::with_voxels;
using talvoren::device::with_whole_square;
using talvoren::device::written_texture2d;

namespace {

__device__ inline float grid_value(int i, unsigned long long n) {
    return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
}

__device__ inline float4 identity_texel(float r, float g, float b, float2 scale_offset) {
    return make_float4(r * scale_offset.x + scale_offset.y, g * scale_offset.x + scale_offset.y,
                       b * scale_offset.x + scale_offset.y, 1.0f);
}

// The level of a 2D table of side level^3 (the largest level whose cube fits the side).
__device__ inline unsigned long long level_of_side(unsigned long long side) {
    unsigned long long level = 1;
    while ((level + 1) * (level + 1) * (level + 1) <= side) {
        ++level;
    }
    return level;
}

// The same for a 2D table's pixels, as for_pixels_in runs them.
template <typename Body>
__device__ __forceinline__ void for_square_texels(const texture2d<float4>& image,
                                                  const Body& body) {
    if (block_rows(image, [&](int x0, int y, int columns) TALVOREN_INLINE_BODY {
            for (int x = x0; x < x0 + columns; ++x) {
                body(make_int2(x, y));
            }
        })) {
        return;
    }
    for_pixels_in(image, body);
}

// Looks colour c up in a cube table (3D or "1D").
template <typename Voxels>
__device__ __forceinline__ float4 look_up(const texture3d<float4>& table, const Voxels& voxels,
                                          const float4& c) {
    const bool cube = table.height == table.width && table.depth == table.width;
    const CubeCell cell = cube ? cube_cell(c, static_cast<int>(table.width))
                               : CubeCell{cube_axis(c.x, static_cast<int>(table.width)),
                                          cube_axis(c.y, static_cast<int>(table.height)),
                                          cube_axis(c.z, static_cast<int>(table.depth))};
    return cell_lookup(voxels, cell);
}

// A 2D table's layout, found once per launch.
struct SquareLayout {
    unsigned long long side;
    unsigned long long level;
    unsigned long long n;
    unsigned long long last_row;
    // Whether the side is level^3 exactly: entry r + g n + b n^2 then lies in row
    // b level + g / level at column (g mod level) level^2 + r, found without a division by the
    // side (r, g and b below n = level^2).
    bool cubed;

    __device__ explicit SquareLayout(const texture2d<float4>& table)
        : side(table.width),
          level(level_of_side(table.width)),
          n(level * level),
          last_row(table.height - 1),
          cubed(level * level * level == table.width) {}
};

// Looks colour c up in a 2D table; entries past the image read its last row.
template <typename Texels>
__device__ __forceinline__ float4 look_up(const SquareLayout& table, const Texels& read,
                                          const float4& c) {
    const unsigned long long side = table.side;
    const unsigned long long level = table.level;
    const unsigned long long n = table.n;
    const unsigned long long last_row = table.last_row;
    const CubeCell cell = cube_cell(c, static_cast<int>(n));
    const CubeAxis& r = cell.x;
    return trilinear(cell.y, cell.z, [&](int g, int b) TALVOREN_INLINE_BODY {
        // The entry after r.low follows it in row order.
        unsigned long long x;
        unsigned long long y;
        if (table.cubed) {
            const unsigned rows = static_cast<unsigned>(g) / static_cast<unsigned>(level);
            x = (static_cast<unsigned long long>(g) - rows * level) * n + r.low;
            y = b * level + rows;
        } else {
            const unsigned long long i = r.low + g * n + b * n * n;
            x = i % side;
            y = i / side;
        }
        unsigned long long next_x = x + static_cast<unsigned long long>(r.high - r.low);
        unsigned long long next_y = y;
        if (next_x >= side) {
            next_x -= side;
            ++next_y;
        }
        y = min(y, last_row);
        next_y = min(next_y, last_row);
        return lerp4(read(static_cast<int>(x), static_cast<int>(y)),
                     read(static_cast<int>(next_x), static_cast<int>(next_y)), r.weight);
    });
}

// Into a 2D table, alike.
template <typename Lookup>
__device__ __forceinline__ void convert_into(const texture2d<float4>& grid,
                                             const texture2d<float4>& destination,
                                             const Lookup& lookup) {
    const BlockRead read_grid(grid);
    const BlockStore store(destination);
    for_square_texels(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        store(lookup(read_grid(p.x, p.y)), p.x, p.y);
    });
}

__device__ __forceinline__ void make_cube(const texture3d<float4>& lut, float2 scale_offset) {
    // The extent held apart from the texture, which the stores could otherwise change for all
    // the compiler knows: a row's green and blue values are then found once.
    const unsigned long long width = lut.width;
    const unsigned long long height = lut.height;
    const unsigned long long depth = lut.depth;
    with_voxel_writes(CubeTexels(lut), [&](const auto& store) TALVOREN_INLINE_BODY {
        for_texels_in(lut, [&](int x, int y, int z) TALVOREN_INLINE_BODY {
            store.write(identity_texel(grid_value(x, width), grid_value(y, height),
                                       grid_value(z, depth), scale_offset),
                        x, y, z);
        });
    });
}

}  // namespace

// 0 lut (N x N x N, written), 1 scale and offset; grid: the cube.
extern "C" __global__ void kernel_make3DLut(texture3d<float4> lut, float2 scale_offset) {
    make_cube(lut, scale_offset);
}
TALVOREN_REGISTER_KERNEL(kernel_make3DLut)

// The "1D" identity: the same cube.
extern "C" __global__ void kernel_make1DLut(texture3d<float4> lut, float2 scale_offset) {
    make_cube(lut, scale_offset);
}
TALVOREN_REGISTER_KERNEL(kernel_make1DLut)

// 0 lut (level^3 x level^3, only written: not fetched ahead), 1 scale and offset, 2 level; grid:
// the image.
extern "C" __global__ void kernel_make2DLut(written_texture2d<float4> lut, float2 scale_offset,
                                            int level) {
    const unsigned long long n = static_cast<unsigned long long>(level) * level;
    if (n == 0) {
        return;
    }
    const BlockStore store(lut);
    const unsigned long long width = lut.width;
    const auto texel = [&](int r, int g, int b) TALVOREN_INLINE_BODY {
        return identity_texel(grid_value(r, n), grid_value(g, n), grid_value(b, n), scale_offset);
    };
    // On the cpu a row at a time: its first entry's r, g and b found by division, the rest
    // counted on from there, with green's and blue's values found as they change.
    if (block_rows(lut, [&](int x0, int y, int columns) TALVOREN_INLINE_BODY {
            const unsigned long long i = static_cast<unsigned long long>(y) * width + x0;
            auto r = static_cast<int>(i % n);
            auto g = static_cast<int>(i / n % n);
            auto b = static_cast<int>(i / n / n);
            float green = grid_value(g, n);
            float blue = grid_value(b, n);
            for (int x = x0; x < x0 + columns; ++x) {
                store(identity_texel(grid_value(r, n), green, blue, scale_offset), x, y);
                if (static_cast<unsigned long long>(++r) == n) {
                    r = 0;
                    if (static_cast<unsigned long long>(++g) == n) {
                        g = 0;
                        blue = grid_value(++b, n);
                    }
                    green = grid_value(g, n);
                }
            }
        })) {
        return;
    }
    for_pixels_in(lut, [&](int2 p) TALVOREN_INLINE_BODY {
        const unsigned long long i = static_cast<unsigned long long>(p.y) * width + p.x;
        store(texel(static_cast<int>(i % n), static_cast<int>(i / n % n),
                    static_cast<int>(i / n / n)),
              p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_make2DLut)

// Conversions into a cube ("1D" or 3D), from a cube or a 2D table, and into a 2D table.

namespace {

template <typename Destination>
__device__ __forceinline__ void from_cube(const Destination& grid, const Destination& destination,
                                          const texture3d<float4>& source) {
    if (converted_from_cube(grid, destination, source)) {
        return;
    }
    const CubeTexels table(source);
    with_voxels(table, [&](const auto& voxels) TALVOREN_INLINE_BODY {
        convert_into(grid, destination, [&](const float4& c) TALVOREN_INLINE_BODY {
            return look_up(source, voxels, c);
        });
    });
}

template <typename Destination>
__device__ __forceinline__ void from_square(const Destination& grid, const Destination& destination,
                                            const texture2d<float4>& source) {
    const SquareLayout layout(source);
    const BlockRead table(source);
    if (converted_from_square(grid, destination, source, table, layout.level)) {
        return;
    }
    if (with_whole_square(source, table, layout.level,
                          [&](const auto& lookup)
                              TALVOREN_INLINE_BODY { convert_into(grid, destination, lookup); })) {
        return;
    }
    with_texels(table, [&](const auto& read) TALVOREN_INLINE_BODY {
        convert_into(grid, destination, [&](const float4& c) TALVOREN_INLINE_BODY {
            return look_up(layout, read, c);
        });
    });
}

}  // namespace

// Each conversion kernel: 0 grid, 1 destination, 2 source, as the top of this file says.
#define TALVOREN_LUT_CONVERSION(name, Destination, Source, how)                                 \
    extern "C" __global__ void name(Destination grid, Destination destination, Source source) { \
        how(grid, destination, source);                                                         \
    }                                                                                           \
    TALVOREN_REGISTER_KERNEL(name)

TALVOREN_LUT_CONVERSION(kernel_resample3DLut_to_3DLut, texture3d<float4>, texture3d<float4>,
                        from_cube)
TALVOREN_LUT_CONVERSION(kernel_convert1DLut_to_3DLut, texture3d<float4>, texture3d<float4>,
                        from_cube)
TALVOREN_LUT_CONVERSION(kernel_convert3DLut_to_1DLut, texture3d<float4>, texture3d<float4>,
                        from_cube)
TALVOREN_LUT_CONVERSION(kernel_convert2DLut_to_3DLut, texture3d<float4>, texture2d<float4>,
                        from_square)
TALVOREN_LUT_CONVERSION(kernel_convert2DLut_to_1DLut, texture3d<float4>, texture2d<float4>,
                        from_square)
TALVOREN_LUT_CONVERSION(kernel_resample2DLut_to_2DLut, texture2d<float4>, texture2d<float4>,
                        from_square)
TALVOREN_LUT_CONVERSION(kernel_convert3DLut_to_2DLut, texture2d<float4>, texture3d<float4>,
                        from_cube)
TALVOREN_LUT_CONVERSION(kernel_convert1DLut_to_2DLut, texture2d<float4>, texture3d<float4>,
                        from_cube)
