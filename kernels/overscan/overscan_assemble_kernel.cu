#include "kernels/device/block_rows.h"
#include "kernels/device/gate_rows.h"
#include "kernels/device/pixel.h"
#include "kernels/device/placed_prefetch.h"
#include "kernels/device/written_texture.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::block_rows;
using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::gate_block_rows;
using talvoren::device::prefetch_placed_ahead;
using talvoren::device::texture2d;
using talvoren::device::unread_texture2d;
using talvoren::device::written_texture2d;

// The gate layer of a frame, at the fitted gate image's size (the destination's).
//
// Gate: the frame is built from the four border pieces of the gate image: the left and the right
// piece over the full height at both sides, the top and the bottom band between them (starting
// where the left piece ends) at the top and the bottom. The centre between the bands is clear.
// Gate texels are straight alpha: opaque outside the opening, clear inside.
//
// Strips: the first perforation strip lies at the left edge, the second starts at float 10 of
// the frame's width (so that it ends at the right edge); each is laid over the gate with its
// alpha times its opacity (floats 12 and 13).
//
// Exposure: the layer's colour is scaled by 2^exposure (float 14), as the scanner's light
// would be; float 16 scales the gate's alpha (1: as drawn).
//
// Mask: 1 over the picture, 0 under the gate: 1 minus the layer's coverage, written to every
// colour channel with alpha 1, so that its luminance is the coverage of the picture.
//
// Arguments 0 and 1 are both the layer being made; the kernel writes 1 and never reads 0 or 1.

namespace {

__device__ __forceinline__ float4 piece_at(const texture2d<float4>& piece, const BlockRead& read,
                                           int x, int y) {
    return piece.contains(x, y) ? read(x, y) : make_float4(0.0f, 0.0f, 0.0f, 0.0f);
}

// b laid over a, both straight alpha, b's alpha scaled by `opacity`.
__device__ __forceinline__ float4 over(const float4& a, const float4& b, float opacity) {
    const float ab = __saturatef(b.w * opacity);
    const float aa = __saturatef(a.w);
    const float out = ab + aa * (1.0f - ab);
    if (out <= 0.0f) {
        return make_float4(0.0f, 0.0f, 0.0f, 0.0f);
    }
    const float wa = aa * (1.0f - ab) / out;
    const float wb = ab / out;
    return make_float4(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, out);
}

}  // namespace

// 0 source (unused); 1 destination: the gate frame; 2 left piece; 3 right piece; 4 top band;
// 5 bottom band; 6 first perforation strip; 7 second perforation strip; 8 mask (written);
// 9 params: 17 floats (10 second strip start, 12 and 13 strip opacities, 14 exposure, 16 gate
// opacity; the rest reserved). Grid: the destination.
extern "C" __global__ void kernel_talvoren_overscan(
    unread_texture2d<float4> /*source*/, written_texture2d<float4> destination,
    unread_texture2d<float4> left, unread_texture2d<float4> right, unread_texture2d<float4> top,
    unread_texture2d<float4> bottom, unread_texture2d<float4> first_perforation,
    unread_texture2d<float4> second_perforation, written_texture2d<float4> mask,
    const float* params) {
    const int width = static_cast<int>(destination.width);
    const int height = static_cast<int>(destination.height);
    const int left_width = static_cast<int>(left.width);
    const int right_start = width - static_cast<int>(right.width);
    const int bottom_start = height - static_cast<int>(bottom.height);
    const int top_height = static_cast<int>(top.height);
    const int second_start =
        static_cast<int>(floorf(params[10] * static_cast<float>(width) + 0.5f));
    const float first_opacity = params[12];
    const float second_opacity = params[13];
    const float gain = exp2f(params[14]);
    const float gate_opacity = params[16];

    // The layer of a pixel under `gate` before the strips.
    const auto gated = [&](float4 gate) TALVOREN_INLINE_BODY {
        gate.w *= gate_opacity;
        return over(make_float4(0.0f, 0.0f, 0.0f, 0.0f), gate, 1.0f);
    };
    const auto frame_of = [&](const float4& layer) TALVOREN_INLINE_BODY {
        return make_float4(layer.x * gain, layer.y * gain, layer.z * gain, layer.w);
    };
    const auto mask_of = [&](const float4& layer) TALVOREN_INLINE_BODY {
        const float open = 1.0f - layer.w;
        return make_float4(open, open, open, 1.0f);
    };
    // On the cpu each piece's texels two blocks ahead asked for first (the runner asks for none
    // of them itself).
    prefetch_placed_ahead(destination, left, 0, 0);
    prefetch_placed_ahead(destination, right, right_start, 0);
    prefetch_placed_ahead(destination, top, left_width, 0);
    prefetch_placed_ahead(destination, bottom, left_width, bottom_start);
    if (first_opacity > 0.0f) {
        prefetch_placed_ahead(destination, first_perforation, 0, 0);
    }
    if (second_opacity > 0.0f) {
        prefetch_placed_ahead(destination, second_perforation, second_start, 0);
    }
    // The opening between the bands, where no strip lies, is one texel of the layer and one of
    // the mask.
    const float4 clear_layer = gated(make_float4(0.0f, 0.0f, 0.0f, 0.0f));
    // On the cpu a block's rows in one call, without a thread's index per pixel.
    if (gate_block_rows({destination, mask, left, right, top, bottom, first_perforation,
                         second_perforation, left_width, right_start, top_height, bottom_start,
                         second_start, first_opacity, second_opacity, gain, gate_opacity,
                         frame_of(clear_layer), mask_of(clear_layer)})) {
        return;
    }
    const BlockRead read_left(left), read_right(right), read_top(top), read_bottom(bottom);
    const BlockRead read_first(first_perforation), read_second(second_perforation);
    const BlockStore store_frame(destination);
    const BlockStore store_mask(mask);
    const auto pixel = [&](int x, int y) TALVOREN_INLINE_BODY {
        float4 gate = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
        if (x < left_width) {
            gate = piece_at(left, read_left, x, y);
        } else if (x >= right_start) {
            gate = piece_at(right, read_right, x - right_start, y);
        } else if (y < top_height) {
            gate = piece_at(top, read_top, x - left_width, y);
        } else if (y >= bottom_start) {
            gate = piece_at(bottom, read_bottom, x - left_width, y - bottom_start);
        }
        float4 layer = gated(gate);
        if (first_opacity > 0.0f && first_perforation.contains(x, y)) {
            layer = over(layer, read_first(x, y), first_opacity);
        }
        if (second_opacity > 0.0f && second_perforation.contains(x - second_start, y)) {
            layer = over(layer, read_second(x - second_start, y), second_opacity);
        }
        store_frame(frame_of(layer), x, y);
        store_mask(mask_of(layer), x, y);
    };
    if (block_rows(destination, [&](int x0, int y, int columns) TALVOREN_INLINE_BODY {
            for (int x = x0; x < x0 + columns; ++x) {
                pixel(x, y);
            }
        })) {
        return;
    }
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY { pixel(p.x, p.y); });
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_overscan)
