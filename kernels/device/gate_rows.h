#include "talvoren/gpu/device_prelude.h"

// The cpu's rows of a film gate's layer and mask, built from the gate's four border pieces and
// two perforation strips laid over them: each row a run per piece, each texel's channels in
// vector lanes, the opening's run one texel stored along it.
#pragma once

#include <cstdint>
#include <cstring>

#include "kernels/device/block_rows.h"
#include "kernels/device/lanes.h"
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

// The channels of four pixels, a pixel to a lane.
using GateLanes = Channels<lanes4>;
typedef int lane_mask __attribute__((vector_size(16)));

// A 4 x 4 transpose: four texels to four pixels' channels, and back.
__device__ __forceinline__ GateLanes transposed(const lanes4& t0, const lanes4& t1,
                                                const lanes4& t2, const lanes4& t3) {
    const lanes4 low01 = __builtin_shufflevector(t0, t1, 0, 4, 1, 5);
    const lanes4 low23 = __builtin_shufflevector(t2, t3, 0, 4, 1, 5);
    const lanes4 high01 = __builtin_shufflevector(t0, t1, 2, 6, 3, 7);
    const lanes4 high23 = __builtin_shufflevector(t2, t3, 2, 6, 3, 7);
    return {__builtin_shufflevector(low01, low23, 0, 1, 4, 5),
            __builtin_shufflevector(low01, low23, 2, 3, 6, 7),
            __builtin_shufflevector(high01, high23, 0, 1, 4, 5),
            __builtin_shufflevector(high01, high23, 2, 3, 6, 7)};
}

// Lane by lane, `yes` where `mask` is set, else `no`.
__device__ __forceinline__ GateLanes chosen(const lane_mask& mask, const GateLanes& yes,
                                            const GateLanes& no) {
    return {mask ? yes.x : no.x, mask ? yes.y : no.y, mask ? yes.z : no.z, mask ? yes.w : no.w};
}

// b laid over a in each lane, both straight alpha, b's alpha scaled by `opacity`, as the gate
// kernel lays one pixel: each colour channel a * wa + b * wb, a lane whose alpha comes out at 0
// clear.
__device__ __forceinline__ GateLanes over_lanes(const GateLanes& a, const GateLanes& b,
                                                float opacity) {
    const lanes4 zero = constant<lanes4>(0.0f);
    const lanes4 one = constant<lanes4>(1.0f);
    const lanes4 ab = saturate_of(b.w * opacity);
    const lanes4 aa = saturate_of(a.w);
    const lanes4 out = ab + aa * (one - ab);
    const lanes4 wa = aa * (one - ab) / out;
    const lanes4 wb = ab / out;
    const lane_mask shown = out > zero;
    return {shown ? a.x * wa + b.x * wb : zero, shown ? a.y * wa + b.y * wb : zero,
            shown ? a.z * wa + b.z * wb : zero, shown ? out : zero};
}

// Gate texels over the clear layer, their alpha scaled by the gate's opacity. The layer's alpha
// 0 makes the mix's alpha the texel's saturated alpha a and its weights 0 and a / a = 1: each
// colour channel 0 x 0 + c x 1, which is c + 0 bit for bit. No division, the same bits.
__device__ __forceinline__ GateLanes gated_lanes(const GateLanes& gate, float gate_opacity) {
    const lanes4 zero = constant<lanes4>(0.0f);
    const lanes4 ab = saturate_of(gate.w * gate_opacity);
    const lane_mask shown = ab > zero;
    return {shown ? gate.x + zero : zero, shown ? gate.y + zero : zero,
            shown ? gate.z + zero : zero, shown ? ab : zero};
}

// The lanes of pixels x .. x + 3 inside [a, b).
__device__ __forceinline__ lane_mask lanes_within(long x, long a, long b) {
    const lane_mask at = lane_mask{0, 1, 2, 3} + static_cast<int>(x - a);
    return (at >= 0) & (at < static_cast<int>(b - a));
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
    __device__ __forceinline__ lanes4 at(long x, long y) const {
        lanes4 value;
        std::memcpy(&value,
                    texels.texels + static_cast<std::size_t>(y - top) * texels.row_bytes +
                        static_cast<std::size_t>(x - left) * sizeof(float4),
                    sizeof value);
        return value;
    }
    // The pixels of [a, b) on row y the piece covers: [first, end), empty where it covers none.
    __device__ __forceinline__ void covered(long a, long b, long y, long& first, long& end) const {
        first = max(a, left);
        end = y >= top && y - top < height ? min(b, left + width) : first;
    }
    // The channels of pixels x .. x + 3 of row y, each lane's pixel taken into [first, end),
    // which the piece covers.
    __device__ __forceinline__ GateLanes four(long x, long y, long first, long end) const {
        lanes4 t[4];
        if (first <= x && x + 4 <= end) {
            const unsigned char* texel = texels.texels +
                                         static_cast<std::size_t>(y - top) * texels.row_bytes +
                                         static_cast<std::size_t>(x - left) * sizeof(float4);
            std::memcpy(t, texel, sizeof t);
        } else {
            for (long k = 0; k < 4; ++k) {
                t[k] = at(min(max(x + k, first), end - 1), y);
            }
        }
        return transposed(t[0], t[1], t[2], t[3]);
    }
};

// Stores a texel, past the caches when `streamed`.
__device__ __forceinline__ void put_texel(unsigned char* at, const lanes4& texel, bool streamed) {
#if defined(__SSE__)
    if (streamed) {
        _mm_stream_ps(reinterpret_cast<float*>(at), texel);
        return;
    }
#endif
    (void)streamed;
    std::memcpy(at, &texel, sizeof texel);
}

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
    using detail::GateLanes;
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
    const lanes4 zero = constant<lanes4>(0.0f);
    const lanes4 one = constant<lanes4>(1.0f);
    const GateLanes clear{zero, zero, zero, zero};
    // The frame and the mask are read by later passes, not by this one: their rows stream past
    // the caches where both are aligned as a stream's stores want them.
    const bool streamed = ((reinterpret_cast<std::uintptr_t>(frame_out.texels) |
                            reinterpret_cast<std::uintptr_t>(mask_out.texels) |
                            frame_out.row_bytes | mask_out.row_bytes) %
                           sizeof(float4)) == 0;
    const bool done = block_rows(gate.frame, [&](int x0, int y, int columns) TALVOREN_INLINE_BODY {
        const long x1 = x0 + columns;
        unsigned char* frame_row =
            frame_out.texels + static_cast<std::size_t>(y) * frame_out.row_bytes;
        unsigned char* mask_row =
            mask_out.texels + static_cast<std::size_t>(y) * mask_out.row_bytes;
        const auto put = [&](long x, const lanes4& layer_texel,
                             const lanes4& mask_texel) TALVOREN_INLINE_BODY {
            detail::put_texel(frame_row + static_cast<std::size_t>(x) * sizeof layer_texel,
                              layer_texel, streamed);
            detail::put_texel(mask_row + static_cast<std::size_t>(x) * sizeof mask_texel,
                              mask_texel, streamed);
        };
        // `layer` laid over by the strip's texels where it covers pixels x .. x + 3.
        const auto strip = [&](GateLanes& layer, const Placed& by, float opacity, long x, long a,
                               long b) TALVOREN_INLINE_BODY {
            long s0 = 0;
            long s1 = 0;
            by.covered(a, b, y, s0, s1);
            if (opacity > 0.0f && s0 < s1) {
                const GateLanes over = detail::over_lanes(layer, by.four(x, y, s0, s1), opacity);
                layer = s0 <= x && s1 >= x + 4
                            ? over
                            : detail::chosen(detail::lanes_within(x, s0, s1), over, layer);
            }
        };
        // The pixels [a, b) under `piece` (none: a clear gate), four at a time.
        const auto run = [&](long a, long b, const Placed* piece) TALVOREN_INLINE_BODY {
            long p0 = a;
            long p1 = a;
            if (piece != nullptr) {
                piece->covered(a, b, y, p0, p1);
            }
            for (long x = a; x < b; x += 4) {
                const long e = min(x + 4, b);
                GateLanes layer = clear;
                if (p0 < p1 && p0 < e && p1 > x) {
                    layer = detail::gated_lanes(piece->four(x, y, max(p0, x), min(p1, e)),
                                                gate_opacity);
                    if (p0 > x || p1 < x + 4) {
                        layer = detail::chosen(detail::lanes_within(x, p0, p1), layer, clear);
                    }
                }
                strip(layer, first, first_opacity, x, x, e);
                strip(layer, second, second_opacity, x, x, e);
                const GateLanes frame =
                    detail::transposed(layer.x * gain, layer.y * gain, layer.z * gain, layer.w);
                const lanes4 open = one - layer.w;
                const lanes4 texels[4] = {frame.x, frame.y, frame.z, frame.w};
                const lanes4 masks[4] = {__builtin_shufflevector(open, one, 0, 0, 0, 4),
                                         __builtin_shufflevector(open, one, 1, 1, 1, 4),
                                         __builtin_shufflevector(open, one, 2, 2, 2, 4),
                                         __builtin_shufflevector(open, one, 3, 3, 3, 4)};
                if (e - x == 4) {
                    for (int k = 0; k < 4; ++k) {
                        put(x + k, texels[k], masks[k]);
                    }
                } else {
                    for (long k = 0; k < e - x; ++k) {
                        put(x + k, texels[k], masks[k]);
                    }
                }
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
            if (first_opacity > 0.0f && y < first.height) {
                a = max(a, first.width);
            }
            if (second_opacity > 0.0f && y < second.height && second.left < b &&
                second.left + second.width > a) {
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
#if defined(__SSE__)
    if (streamed) {
        _mm_sfence();
    }
#endif
    return done;
#endif
}

}  // namespace talvoren::device
