#include "talvoren/gpu/device_prelude.h"

// The cpu's rows of a film gate's layer and mask, built from the gate's four border pieces and
// two perforation strips laid over them: each row a run per piece, each texel's channels in
// vector lanes, the opening's run one texel stored along it.
#pragma once

#include <cstring>

#include "kernels/device/block_rows.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// What a gate's rows are made of. The left piece lies at (0, 0), the right one at
// (right_start, 0), the top band at (left_width, 0), the bottom band at
// (left_width, bottom_start); the first strip at (0, 0), the second at (second_start, 0).
// clear_frame and clear_mask are the two texels of a pixel that no piece and no strip covers.
struct GateRows {
    const texture2d<float4>& frame;
    const texture2d<float4>& mask;
    const texture2d<float4>& left;
    const texture2d<float4>& right;
    const texture2d<float4>& top;
    const texture2d<float4>& bottom;
    const texture2d<float4>& first;
    const texture2d<float4>& second;
    int left_width;
    int right_start;
    int top_height;
    int bottom_start;
    int second_start;
    float first_opacity;
    float second_opacity;
    float gain;
    float gate_opacity;
    float4 clear_frame;
    float4 clear_mask;
};

#if !defined(__CUDACC__)
namespace detail {

// b laid over a, both straight alpha, b's alpha scaled by `opacity`: each colour channel
// a * wa + b * wb, the alpha found apart, as the gate kernel does it a channel at a time.
__device__ __forceinline__ lanes4 over_lanes(const lanes4& a, const lanes4& b, float opacity) {
    const float ab = __saturatef(b[3] * opacity);
    const float aa = __saturatef(a[3]);
    const float out = ab + aa * (1.0f - ab);
    if (out <= 0.0f) {
        return lanes4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    const float wa = aa * (1.0f - ab) / out;
    const float wb = ab / out;
    // Lane 3 set by a shuffle: written through the vector's element, it goes by way of memory.
    return __builtin_shufflevector(a * wa + b * wb, lanes4{out, out, out, out}, 0, 1, 2, 7);
}

// A piece or strip placed in the frame: its float texels and where its top-left texel lies.
struct Placed {
    DirectTexels texels;
    long left;
    long top;
    long width;
    long height;

    __device__ Placed(const texture2d<float4>& piece, long x, long y)
        : texels(piece),
          left(x),
          top(y),
          width(static_cast<long>(piece.width)),
          height(static_cast<long>(piece.height)) {}

    __device__ bool usable() const { return texels.texels != nullptr && !texels.half; }
    __device__ __forceinline__ bool covers(long x, long y) const {
        return x >= left && x - left < width && y >= top && y - top < height;
    }
    __device__ __forceinline__ lanes4 at(long x, long y) const {
        lanes4 value;
        std::memcpy(&value,
                    texels.texels + static_cast<std::size_t>(y - top) * texels.row_bytes +
                        static_cast<std::size_t>(x - left) * sizeof(float4),
                    sizeof value);
        return value;
    }
};

}  // namespace detail
#endif

// On the cpu, while the block paths are on and every texture's floats are in memory, the
// block's first thread writes its block's pixels of the frame and the mask, choosing each
// pixel's piece as the gate kernel does (left piece, right piece, then the top or bottom band
// between them, else clear), and ends the block: true then. False on a GPU and wherever the
// per-pixel code must run.
__device__ inline bool gate_block_rows(const GateRows& gate) {
#if defined(__CUDACC__)
    (void)gate;
    return false;
#else
    using detail::lanes4;
    using detail::Placed;
    const Placed pieces[] = {Placed(gate.left, 0, 0), Placed(gate.right, gate.right_start, 0),
                             Placed(gate.top, gate.left_width, 0),
                             Placed(gate.bottom, gate.left_width, gate.bottom_start)};
    const Placed first(gate.first, 0, 0);
    const Placed second(gate.second, gate.second_start, 0);
    const DirectTexels frame_out(gate.frame);
    const DirectTexels mask_out(gate.mask);
    bool usable = frame_out.texels != nullptr && !frame_out.half && mask_out.texels != nullptr &&
                  !mask_out.half && first.usable() && second.usable();
    for (const Placed& piece : pieces) {
        usable = usable && piece.usable();
    }
    if (!usable) {
        return false;
    }
    const float first_opacity = gate.first_opacity;
    const float second_opacity = gate.second_opacity;
    const float gain = gate.gain;
    const float gate_opacity = gate.gate_opacity;
    const long left_width = gate.left_width;
    const long right_start = gate.right_start;
    const lanes4 clear_frame = detail::lanes(gate.clear_frame);
    const lanes4 clear_mask = detail::lanes(gate.clear_mask);
    return block_rows(gate.frame, [&](int x0, int y, int columns) TALVOREN_INLINE_BODY {
        const long x1 = x0 + columns;
        unsigned char* frame_row =
            frame_out.texels + static_cast<std::size_t>(y) * frame_out.row_bytes;
        unsigned char* mask_row =
            mask_out.texels + static_cast<std::size_t>(y) * mask_out.row_bytes;
        const bool first_row = first_opacity > 0.0f && y < first.height;
        const bool second_row = second_opacity > 0.0f && y < second.height;
        const auto put = [&](long x, const lanes4& layer_texel,
                             const lanes4& mask_texel) TALVOREN_INLINE_BODY {
            std::memcpy(frame_row + static_cast<std::size_t>(x) * sizeof layer_texel, &layer_texel,
                        sizeof layer_texel);
            std::memcpy(mask_row + static_cast<std::size_t>(x) * sizeof mask_texel, &mask_texel,
                        sizeof mask_texel);
        };
        // The pixels [a, b) under `piece` (none: a clear gate).
        const auto run = [&](long a, long b, const Placed* piece) TALVOREN_INLINE_BODY {
            for (long x = a; x < b; ++x) {
                const lanes4 read = piece != nullptr && piece->covers(x, y)
                                        ? piece->at(x, y)
                                        : lanes4{0.0f, 0.0f, 0.0f, 0.0f};
                const lanes4 texel = __builtin_shufflevector(read, read * gate_opacity, 0, 1, 2, 7);
                lanes4 layer = detail::over_lanes(lanes4{0.0f, 0.0f, 0.0f, 0.0f}, texel, 1.0f);
                if (first_row && x < first.width) {
                    layer = detail::over_lanes(layer, first.at(x, y), first_opacity);
                }
                if (second_row && second.covers(x, y)) {
                    layer = detail::over_lanes(layer, second.at(x, y), second_opacity);
                }
                const lanes4 out = __builtin_shufflevector(layer * gain, layer, 0, 1, 2, 7);
                const float open = 1.0f - layer[3];
                put(x, out, lanes4{open, open, open, 1.0f});
            }
        };
        run(x0, min(x1, left_width), &pieces[0]);
        const long m0 = max(static_cast<long>(x0), left_width);
        const long m1 = min(x1, right_start);
        if (y < gate.top_height) {
            run(m0, m1, &pieces[2]);
        } else if (y >= gate.bottom_start) {
            run(m0, m1, &pieces[3]);
        } else {
            // The clear run [a, b), under no strip.
            long a = m0;
            long b = m1;
            if (first_row) {
                a = max(a, first.width);
            }
            if (second_row && second.left < b && second.left + second.width > a) {
                if (second.left <= a) {
                    a = second.left + second.width;
                } else {
                    b = second.left;
                }
            }
            if (a >= b) {
                a = m1;
                b = m1;
            }
            run(m0, a, nullptr);
            for (long x = a; x < b; ++x) {
                put(x, clear_frame, clear_mask);
            }
            run(b, m1, nullptr);
        }
        run(max(static_cast<long>(x0), max(left_width, right_start)), x1, &pieces[1]);
    });
#endif
}

}  // namespace talvoren::device
