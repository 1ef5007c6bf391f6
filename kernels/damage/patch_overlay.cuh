// One film-damage patch laid over the frame (dust, a hair, a scratch), as the patch kernels
// draw it.
//
// The model:
//  - A patch sits at its position (fractions of the frame: its centre), at its texture's size
//    times its scale in pixels, turned by its rotation (radians, clockwise on screen: y runs
//    down), mirrored by its flags and warped by its matrix: the matrix maps the patch's unit
//    square onto the warped quad, so each pixel reads the texture where the matrix's inverse
//    sends it.
//  - Coverage = patch luminance x opacity x mask; colour = mix(grey, patch colour,
//    chromaticity). Each channel is covered by its colour's value x opacity x mask (0..1), which
//    for a grey patch is the coverage itself.
//  - A positive patch lifts each channel towards white (1; dust on the negative prints white),
//    a negative one darkens it towards black (0). A channel never moves past its source away
//    from that target: a light above 1 stays under a positive patch, a value below 0 under a
//    negative one. Non-finite channels stay as they are, and so does every channel a patch does
//    not cover (coverage 0).
//  - Each pixel tests a patch's bounding box first; the box is made once per thread (once per
//    block on the cpu) from the record.
#pragma once

#include "kernels/device/block_copy.h"
#include "kernels/device/block_launch.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"
#include "kernels/device/texture_samples.h"
#include "talvoren/gpu/device_prelude.h"

#include <cstddef>
#include <type_traits>

namespace talvoren::device {

// The 76-byte record of one patch, as the host fits it.
struct PatchParams {
    float position_x;  // the patch's centre, fractions of the frame
    float position_y;
    float scale_x;  // destination pixels per texel
    float scale_y;
    float resolution;  // the frame factor the scales include; not read here
    float rotation;    // radians
    float warp[9];     // row by row; maps the unit square (x, y, 1) onto (X, Y, W)
    float opacity;
    float chromaticity;
    unsigned char flip_x;
    unsigned char flip_y;
    unsigned char negative;
    unsigned char reserved[5];
};
static_assert(sizeof(PatchParams) == 76, "the record is 76 bytes");
static_assert(offsetof(PatchParams, rotation) == 20 && offsetof(PatchParams, warp) == 24 &&
                  offsetof(PatchParams, opacity) == 60 && offsetof(PatchParams, flip_x) == 68,
              "the record's layout");

// A patch placed on the destination: what a pixel needs to find its texel.
struct PatchPlacement {
    bool active = false;
    // Bounding box of the covered pixel centres, destination pixels (inclusive).
    float left = 0.0f, top = 0.0f, right = -1.0f, bottom = -1.0f;
    float centre_x = 0.0f, centre_y = 0.0f;
    float cos_turn = 1.0f, sin_turn = 0.0f;
    float width = 1.0f, height = 1.0f;  // pixels
    float per_width = 1.0f, per_height = 1.0f;
    float inverse[9] = {};  // the warp's adjugate: its inverse up to a factor
    float opacity = 0.0f;
    float chromaticity = 0.0f;
    bool flip_x = false, flip_y = false, negative = false;

    __device__ bool boxes(float x, float y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
    // Whether the box meets the pixel rectangle [x0, x1) x [y0, y1).
    __device__ bool meets(int x0, int y0, int x1, int y1) const {
        return active && right >= static_cast<float>(x0) && left < static_cast<float>(x1) &&
               bottom >= static_cast<float>(y0) && top < static_cast<float>(y1);
    }
};

__device__ inline bool finite_value(float v) {
    return v - v == 0.0f;
}

// Places the record's patch on the destination. An inactive placement draws nothing: no
// opacity, no size, a warp without inverse, or values that are not finite.
__device__ inline PatchPlacement place_patch(const PatchParams& record,
                                             const texture2d<float4>& patch,
                                             const texture2d<float4>& destination) {
    PatchPlacement placed;
    const float* m = record.warp;
    const float a[9] = {
        m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
        m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
        m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
    const float determinant = m[0] * a[0] + m[1] * a[3] + m[2] * a[6];
    placed.width = static_cast<float>(patch.width) * record.scale_x;
    placed.height = static_cast<float>(patch.height) * record.scale_y;
    placed.centre_x = record.position_x * static_cast<float>(destination.width);
    placed.centre_y = record.position_y * static_cast<float>(destination.height);
    if (!(record.opacity > 0.0f) || !(placed.width > 0.0f) || !(placed.height > 0.0f) ||
        !finite_value(placed.width) || !finite_value(placed.height) ||
        !finite_value(placed.centre_x) || !finite_value(placed.centre_y) ||
        !finite_value(record.rotation) || !finite_value(determinant) || determinant == 0.0f) {
        return placed;
    }
    for (int i = 0; i < 9; ++i) {
        placed.inverse[i] = a[i];
    }
    placed.per_width = 1.0f / placed.width;
    placed.per_height = 1.0f / placed.height;
    sincosf(record.rotation, &placed.sin_turn, &placed.cos_turn);
    placed.opacity = record.opacity;
    placed.chromaticity = record.chromaticity;
    placed.flip_x = record.flip_x != 0;
    placed.flip_y = record.flip_y != 0;
    placed.negative = record.negative != 0;
    placed.active = true;

    // The warped quad in unit coordinates: the corners' images, when all lie on one side of the
    // matrix's horizon; otherwise the quad reaches infinity and every pixel is tested.
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    int ahead = 0;
    for (int corner = 0; corner < 4; ++corner) {
        const float x = static_cast<float>(corner & 1);
        const float y = static_cast<float>(corner >> 1);
        const float w = m[6] * x + m[7] * y + m[8];
        const float u = (m[0] * x + m[1] * y + m[2]) / w;
        const float v = (m[3] * x + m[4] * y + m[5]) / w;
        ahead += w > 0.0f ? 1 : (w < 0.0f ? -1 : 0);
        u0 = corner == 0 ? u : min(u0, u);
        v0 = corner == 0 ? v : min(v0, v);
        u1 = corner == 0 ? u : max(u1, u);
        v1 = corner == 0 ? v : max(v1, v);
    }
    if ((ahead != 4 && ahead != -4) || !finite_value(u0 + v0 + u1 + v1)) {
        placed.left = placed.top = -INFINITY;
        placed.right = placed.bottom = INFINITY;
        return placed;
    }
    // The quad's box turned onto the frame; a pixel of margin against rounding.
    placed.left = placed.top = INFINITY;
    placed.right = placed.bottom = -INFINITY;
    for (int corner = 0; corner < 4; ++corner) {
        const float lx = ((corner & 1) ? u1 - 0.5f : u0 - 0.5f) * placed.width;
        const float ly = ((corner >> 1) ? v1 - 0.5f : v0 - 0.5f) * placed.height;
        const float x = placed.centre_x + placed.cos_turn * lx - placed.sin_turn * ly;
        const float y = placed.centre_y + placed.sin_turn * lx + placed.cos_turn * ly;
        placed.left = min(placed.left, x - 1.0f);
        placed.right = max(placed.right, x + 1.0f);
        placed.top = min(placed.top, y - 1.0f);
        placed.bottom = max(placed.bottom, y + 1.0f);
    }
    return placed;
}

// Where the destination pixel centre (x, y) lies on the patch texture, normalised (u, v); of
// vector lanes on the cpu, four pixels at once.
template <typename T>
__device__ __forceinline__ void patch_point_of(const PatchPlacement& placed, const T& x, const T& y,
                                               T& u, T& v) {
    const T dx = x - placed.centre_x;
    const T dy = y - placed.centre_y;
    const T su = (placed.cos_turn * dx + placed.sin_turn * dy) * placed.per_width + 0.5f;
    const T sv = (placed.cos_turn * dy - placed.sin_turn * dx) * placed.per_height + 0.5f;
    const float* a = placed.inverse;
    const T w = a[6] * su + a[7] * sv + a[8];
    const T per_w = 1.0f / w;
    u = (a[0] * su + a[1] * sv + a[2]) * per_w;
    v = (a[3] * su + a[4] * sv + a[5]) * per_w;
    if (placed.flip_x) {
        u = 1.0f - u;
    }
    if (placed.flip_y) {
        v = 1.0f - v;
    }
}

// patch_point_of, false where the patch does not reach.
__device__ __forceinline__ bool patch_point(const PatchPlacement& placed, float x, float y,
                                            float& u, float& v) {
    patch_point_of(placed, x, y, u, v);
    // NaN (w 0 at the horizon) fails too.
    return u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f;
}

// One channel under a patch of coverage c (0..1), towards white or black.
template <typename T>
__device__ __forceinline__ T damaged(const T& source, const T& c, bool negative) {
    const T zero = constant<T>(0.0f);
    const T room =
        negative ? (source > zero ? source : zero) : (1.0f - source > zero ? 1.0f - source : zero);
    const T moved = negative ? source - room * c : source + room * c;
    // Uncovered or not finite: the source as it is.
    return c > zero ? (source - source == zero ? moved : source) : source;
}

// The pixel `value` under the patch texel `texel`, with the gate mask's level `mask` (0..1).
template <typename T>
__device__ __forceinline__ Channels<T> lay_patch_of(const PatchPlacement& placed,
                                                    const Channels<T>& texel, const T& mask,
                                                    const Channels<T>& value) {
    const T grey = luminance_of(texel);
    const T weight = placed.opacity * mask;
    const float k = placed.chromaticity;
    const T r = saturate_of((grey + (texel.x - grey) * k) * weight);
    const T g = saturate_of((grey + (texel.y - grey) * k) * weight);
    const T b = saturate_of((grey + (texel.z - grey) * k) * weight);
    return {damaged(value.x, r, placed.negative), damaged(value.y, g, placed.negative),
            damaged(value.z, b, placed.negative), value.w};
}

__device__ __forceinline__ float4 lay_patch(const PatchPlacement& placed, const float4& texel,
                                            float mask, const float4& value) {
    return texel_of(lay_patch_of(placed, channels(texel), mask, channels(value)));
}

// Composites up to N patches over the source into the destination, in record order. Source and
// destination may be one texture: each pixel reads the source only where it writes.
template <int N>
__device__ __forceinline__ void overlay_patches(const texture2d<float4>& source,
                                                const texture2d<float4>& destination,
                                                const texture2d<float4> (&patches)[N],
                                                const PatchParams* const (&records)[N],
                                                const texture2d<float4>& mask) {
    // The placements depend on the records and the extents alone: on the cpu a launch makes
    // them once per worker thread.
    struct Launch {
        PatchParams records[N];
        unsigned long long extents[2 * N + 2];
    };
    struct Placements {
        PatchPlacement patch[N];
    };
    Launch launch{};
    for (int k = 0; k < N; ++k) {
        launch.records[k] = *records[k];
        launch.extents[2 * k] = patches[k].width;
        launch.extents[2 * k + 1] = patches[k].height;
    }
    launch.extents[2 * N] = destination.width;
    launch.extents[2 * N + 1] = destination.height;
    const Placements placements = launch_constant(launch, [&] {
        Placements made;
        for (int k = 0; k < N; ++k) {
            made.patch[k] = place_patch(launch.records[k], patches[k], destination);
        }
        return made;
    });
    const PatchPlacement* placed = placements.patch;
    // A block no box meets is copied (a row at a time on the cpu), or left as it is in place.
    const int x0 = static_cast<int>(blockIdx.x * blockDim.x);
    const int y0 = static_cast<int>(blockIdx.y * blockDim.y);
    const int x1 = x0 + static_cast<int>(blockDim.x);
    const int y1 = y0 + static_cast<int>(blockDim.y);
    // The boxes that meet the block, as one region; a patch whose box does not meet it covers
    // none of its pixels.
    bool touched = false;
    bool near[N];
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (int k = 0; k < N; ++k) {
        near[k] = placed[k].meets(x0, y0, x1, y1);
        if (near[k]) {
            touched = true;
            left = min(left, placed[k].left);
            top = min(top, placed[k].top);
            right = max(right, placed[k].right);
            bottom = max(bottom, placed[k].bottom);
        }
    }
    if (!touched &&
        (kept_block_in_place(source, destination) || copied_block_rows(source, destination))) {
        return;
    }
    const BlockFetch<> read_source(source, destination);
    const BlockFetch<> read_mask(mask, destination);
    const BlockStore store(destination);
    TextureSamples samples[N];
    for (int k = 0; k < N; ++k) {
        samples[k] = TextureSamples(patches[k]);
    }
    // The pixel p of `value`, under every patch that covers it.
    const auto draw = [&](int2 p, float4 value) TALVOREN_INLINE_BODY {
        const float x = static_cast<float>(p.x) + 0.5f;
        const float y = static_cast<float>(p.y) + 0.5f;
        float gate = -1.0f;  // read once, where a patch first covers the pixel
        for (int k = 0; k < N; ++k) {
            float u = 0.0f, v = 0.0f;
            if (!near[k] || !placed[k].boxes(x, y) || !patch_point(placed[k], x, y, u, v)) {
                continue;
            }
            if (gate < 0.0f) {
                // The gate's luminance; NaN becomes 0.
                gate = __saturatef(luminance(read_mask(p.x, p.y)));
            }
            value = lay_patch(placed[k], samples[k](u, v), gate, value);
        }
        store(value, p.x, p.y);
    };
    // On the cpu the block is copied first and only the pixels of the region are drawn again,
    // from the copy (which holds the source's texels as the per-pixel read gives them), four
    // pixels of a row at once: a patch's points in vector lanes, its texels read only where it
    // covers a pixel.
    int crossing[N];  // the patches whose box holds the row
    int crossings = 0;
    float y_centre = 0.0f;
    const auto row = [&](int y) TALVOREN_INLINE_BODY {
        y_centre = static_cast<float>(y) + 0.5f;
        crossings = 0;
        for (int k = 0; k < N; ++k) {
            if (near[k] && y_centre >= placed[k].top && y_centre <= placed[k].bottom) {
                crossing[crossings++] = k;
            }
        }
        return crossings > 0;
    };
    const auto quad = [&](auto& value, const auto& xs, int x, int y,
                          int columns) TALVOREN_INLINE_BODY {
        using Lanes = std::decay_t<decltype(xs)>;
        const Lanes ys = constant<Lanes>(y_centre);
        Lanes gate{};
        bool drawn = false;
        for (int c = 0; c < crossings; ++c) {
            const PatchPlacement& patch = placed[crossing[c]];
            if (xs[3] < patch.left || xs[0] > patch.right) {
                continue;
            }
            Lanes u, v;
            patch_point_of(patch, xs, ys, u, v);
            const auto covered = (xs >= constant<Lanes>(patch.left)) &
                                 (xs <= constant<Lanes>(patch.right)) &
                                 (u >= constant<Lanes>(0.0f)) & (u <= constant<Lanes>(1.0f)) &
                                 (v >= constant<Lanes>(0.0f)) & (v <= constant<Lanes>(1.0f));
            if ((covered[0] | covered[1] | covered[2] | covered[3]) == 0) {
                continue;
            }
            if (!drawn) {
                for (int i = 0; i < 4; ++i) {
                    // The gate's luminance; NaN becomes 0.
                    gate[i] = __saturatef(luminance(read_mask(x + min(i, columns - 1), y)));
                }
                drawn = true;
            }
            const auto laid =
                lay_patch_of(patch, samples[crossing[c]](u, v, covered, columns), gate, value);
            value.x = covered ? laid.x : value.x;
            value.y = covered ? laid.y : value.y;
            value.z = covered ? laid.z : value.z;
        }
        return drawn;
    };
    if (block_copied_then_quads_within(source, destination, left, top, right, bottom, row, quad)) {
        return;
    }
    for_pixels_in(destination,
                  [&](int2 p) TALVOREN_INLINE_BODY { draw(p, read_source(p.x, p.y)); });
}

}  // namespace talvoren::device
