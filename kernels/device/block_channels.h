#include "talvoren/gpu/device_prelude.h"

// The cpu's block-at-once split of a texture into one channel's buffer and merge of it back,
// for a buffer of the texture's own extent: the texels read and written directly, the coding's
// constants worked out once for the block.
#pragma once

#include <type_traits>

#include "kernels/device/block_prefetch.h"
#include "kernels/device/channel_coding.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace block_channels {

// The block's first column and row, and its columns and rows inside width x height (none for a
// block wholly outside).
struct BlockSpan {
    int x0 = 0;
    int y0 = 0;
    int columns = 0;
    int rows = 0;

    __device__ BlockSpan(int width, int height) {
        const long x = static_cast<long>(blockIdx.x) * blockDim.x;
        const long y = static_cast<long>(blockIdx.y) * blockDim.y;
        if (x < width && y < height) {
            x0 = static_cast<int>(x);
            y0 = static_cast<int>(y);
            columns = static_cast<int>(min(static_cast<long>(blockDim.x), width - x));
            rows = static_cast<int>(min(static_cast<long>(blockDim.y), height - y));
        }
    }
};

// The block's texels of row y0 on, for prefetch_rows.
__device__ inline const unsigned char* block_texels(const DirectTexels& texels,
                                                    const BlockSpan& span) {
    const std::size_t texel = texels.half ? sizeof(ushort4) : sizeof(float4);
    return texels.texels + static_cast<std::size_t>(span.y0) * texels.row_bytes +
           static_cast<std::size_t>(span.x0) * texel;
}

__device__ inline std::size_t texel_bytes(const DirectTexels& texels) {
    return texels.half ? sizeof(ushort4) : sizeof(float4);
}

// The float lane of a channel in a float texel (channels past 2 are alpha, as with_channel
// has it).
__device__ inline std::size_t lane_of(int channel) {
    return static_cast<std::size_t>(channel >= 0 && channel < 3 ? channel : 3);
}

constexpr int widest = 64;

// code() over a row of `count` values four at a time in vector lanes, the last few padded:
// take(i, n, x) fills the first n lanes of x with values i on, give(i, n, x) puts the first n of
// the coded lanes. The values stay in registers between the two: a row stored a float at a time
// and read back four at once would wait on its stores.
template <int N, typename Code, typename Take, typename Give>
__device__ __forceinline__ void code_group(const Code& code, int i, int n, const Take& take,
                                           const Give& give) {
    detail::lanes4 x{};
    take(i, N > 0 ? N : n, x);
    give(i, N > 0 ? N : n, code(x));
}

template <typename Code, typename Take, typename Give>
__device__ __forceinline__ void code_row(const Code& code, int count, const Take& take,
                                         const Give& give) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        code_group<4>(code, i, 4, take, give);
    }
    if (i < count) {
        code_group<0>(code, i, count - i, take, give);
    }
}

// The form of expm1 all `count` values decode in (see ChannelCoding::decoding_form).
__device__ inline Expm1Form decoding_form(const ChannelCoding& code, const float* values,
                                          int count) {
    if (code.direction != 1 || !code.log_encoded || count <= 0) {
        return Expm1Form::each;
    }
    float least = fabsf(values[0]);
    float greatest = least;
    bool nan = false;
    for (int i = 0; i < count; ++i) {
        const float magnitude = fabsf(values[i]);
        nan = nan || magnitude != magnitude;
        least = magnitude < least ? magnitude : least;
        greatest = magnitude > greatest ? magnitude : greatest;
    }
    return code.decoding_form(least, greatest, nan);
}

typedef unsigned short halves8 __attribute__((vector_size(16)));

// A half texel's channel as its read and write as a float4 give it back: as it is, but a NaN,
// which comes back the canonical one.
__device__ __forceinline__ halves8 rewritten(const halves8& bits) {
    return (bits & 0x7fff) > 0x7c00 ? halves8{} + 0x7fff : bits;
}

__device__ __forceinline__ unsigned short rewritten(unsigned short bits) {
    return (bits & 0x7fffu) > 0x7c00u ? 0x7fff : bits;
}

// Four half texels from `at` with the channel of `lane` (the mask of its lane in two texels)
// set to the halves of four values, the other channels rewritten: what reading each texel,
// setting its channel and writing it back as a float4 stores.
__device__ __forceinline__ void merge_halves4(unsigned char* at, const halves8& lane,
                                              const ushort4& values) {
    halves8 bits[2];
    std::memcpy(bits, at, sizeof bits);
    const halves8 spread[2] = {
        {values.x, values.x, values.x, values.x, values.y, values.y, values.y, values.y},
        {values.z, values.z, values.z, values.z, values.w, values.w, values.w, values.w}};
    for (int k = 0; k < 2; ++k) {
        bits[k] = lane != 0 ? spread[k] : rewritten(bits[k]);
    }
    std::memcpy(at, bits, sizeof bits);
}

// The same for one texel, its channel at `lane` (0 to 3).
__device__ __forceinline__ void merge_half(unsigned char* at, std::size_t lane,
                                           unsigned short value) {
    unsigned short bits[4];
    std::memcpy(bits, at, sizeof bits);
    for (std::size_t k = 0; k < 4; ++k) {
        bits[k] = k == lane ? value : rewritten(bits[k]);
    }
    std::memcpy(at, bits, sizeof bits);
}

__device__ inline bool first_thread() {
    return gpu::device::block_paths && threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0 &&
           blockDim.z == 1;
}

}  // namespace block_channels
#endif

// On the cpu, while the block paths are on, the block's first thread writes the block's pixels
// of a buffer of the source's extent and ends the block: true then. False under nvcc and
// wherever the per-pixel code must run (another extent, a surface not seen whole, blocks wider
// than 64).
__device__ inline bool split_block(const texture2d<float4>& source, float* channel_buffer,
                                   int width, int height, int channel, const ChannelCoding& code) {
#if defined(__CUDACC__)
    (void)source, (void)channel_buffer, (void)width, (void)height, (void)channel, (void)code;
    return false;
#else
    if (!block_channels::first_thread() || width <= 0 || height <= 0 ||
        static_cast<unsigned long long>(width) != source.width ||
        static_cast<unsigned long long>(height) != source.height) {
        return false;
    }
    const DirectTexels texels(source);
    if (texels.texels == nullptr || blockDim.x > static_cast<unsigned>(block_channels::widest)) {
        return false;
    }
    gpu::device::block_done = true;
    const block_channels::BlockSpan span(width, height);
    float* first_out = channel_buffer + static_cast<long>(span.y0) * width + span.x0;
    prefetch_rows(block_channels::block_texels(texels, span), texels.row_bytes, span.rows,
                  span.columns * block_channels::texel_bytes(texels));
    prefetch_rows<true>(first_out, width * sizeof(float), span.rows, span.columns * sizeof(float));
    const float* codes = texels.half ? code.half_codes() : nullptr;
    for (int j = 0; j < span.rows; ++j) {
        const int y = span.y0 + j;
        float* out = channel_buffer + static_cast<long>(y) * width + span.x0;
        const auto put = [&](int i, int n, const detail::lanes4& x) TALVOREN_INLINE_BODY {
            std::memcpy(out + i, &x, static_cast<std::size_t>(n) * sizeof(float));
        };
        if (texels.half) {
            // A half's code is a function of its bits alone: looked up.
            const unsigned char* row = texels.texels +
                                       static_cast<std::size_t>(y) * texels.row_bytes +
                                       static_cast<std::size_t>(span.x0) * sizeof(ushort4) +
                                       block_channels::lane_of(channel) * sizeof(unsigned short);
            for (int i = 0; i < span.columns; ++i) {
                unsigned short bits;
                std::memcpy(&bits, row + static_cast<std::size_t>(i) * sizeof(ushort4),
                            sizeof bits);
                out[i] = codes[bits];
            }
        } else {
            // A float texel's channel is its float, whatever its bits.
            const unsigned char* row = texels.texels +
                                       static_cast<std::size_t>(y) * texels.row_bytes +
                                       static_cast<std::size_t>(span.x0) * sizeof(float4) +
                                       block_channels::lane_of(channel) * sizeof(float);
            block_channels::code_row(
                code, span.columns,
                [&](int i, int n, detail::lanes4& x) TALVOREN_INLINE_BODY {
                    for (int k = 0; k < n; ++k) {
                        float v;
                        std::memcpy(&v, row + static_cast<std::size_t>(i + k) * sizeof(float4),
                                    sizeof v);
                        x[k] = v;
                    }
                },
                put);
        }
    }
    return true;
#endif
}

// The same for the merge of a buffer of the destination's extent into its channel.
__device__ inline bool merge_block(const texture2d<float4>& destination,
                                   const float* channel_buffer, int width, int height, int channel,
                                   const ChannelCoding& code) {
#if defined(__CUDACC__)
    (void)destination, (void)channel_buffer, (void)width, (void)height, (void)channel, (void)code;
    return false;
#else
    if (!block_channels::first_thread() || width <= 0 || height <= 0 ||
        static_cast<unsigned long long>(width) != destination.width ||
        static_cast<unsigned long long>(height) != destination.height) {
        return false;
    }
    const DirectTexels texels(destination);
    if (texels.texels == nullptr || blockDim.x > static_cast<unsigned>(block_channels::widest)) {
        return false;
    }
    gpu::device::block_done = true;
    const block_channels::BlockSpan span(width, height);
    const std::size_t channel_lane = block_channels::lane_of(channel);
    block_channels::halves8 lane{};
    for (std::size_t k = 0; k < 8; ++k) {
        lane[k] = k % 4 == channel_lane ? 0xffff : 0;
    }
    prefetch_rows(channel_buffer + static_cast<long>(span.y0) * width + span.x0,
                  width * sizeof(float), span.rows, span.columns * sizeof(float));
    prefetch_rows<true>(block_channels::block_texels(texels, span), texels.row_bytes, span.rows,
                        span.columns * block_channels::texel_bytes(texels));
    for (int j = 0; j < span.rows; ++j) {
        const int y = span.y0 + j;
        const float* in = channel_buffer + static_cast<long>(y) * width + span.x0;
        // A row whose values all decode in one form of expm1 skips the other's work.
        const auto merge_row = [&](auto form) TALVOREN_INLINE_BODY {
            const auto coded = [&](const detail::lanes4& x) TALVOREN_INLINE_BODY {
                return code.decoded<decltype(form)::value>(x);
            };
            const auto take = [&](int i, int n, detail::lanes4& x) TALVOREN_INLINE_BODY {
                std::memcpy(&x, in + i, static_cast<std::size_t>(n) * sizeof(float));
            };
            if (texels.half) {
                // The four values converted at once, the texels set on their bits.
                unsigned char* row = texels.texels +
                                     static_cast<std::size_t>(y) * texels.row_bytes +
                                     static_cast<std::size_t>(span.x0) * sizeof(ushort4);
                block_channels::code_row(
                    coded, span.columns, take,
                    [&](int i, int n, const detail::lanes4& x) TALVOREN_INLINE_BODY {
                        const ushort4 halves = half4_from_float4(detail::from_lanes(x));
                        unsigned char* at = row + static_cast<std::size_t>(i) * sizeof(ushort4);
                        if (n == 4) {
                            block_channels::merge_halves4(at, lane, halves);
                            return;
                        }
                        const unsigned short each[4] = {halves.x, halves.y, halves.z, halves.w};
                        for (int k = 0; k < n; ++k) {
                            block_channels::merge_half(at + k * sizeof(ushort4), channel_lane,
                                                       each[k]);
                        }
                    });
            } else {
                // A float texel read and written back keeps its bits: only the channel's changes.
                unsigned char* row = texels.texels +
                                     static_cast<std::size_t>(y) * texels.row_bytes +
                                     static_cast<std::size_t>(span.x0) * sizeof(float4) +
                                     block_channels::lane_of(channel) * sizeof(float);
                block_channels::code_row(
                    coded, span.columns, take,
                    [&](int i, int n, const detail::lanes4& x) TALVOREN_INLINE_BODY {
                        for (int k = 0; k < n; ++k) {
                            const float v = x[k];
                            std::memcpy(row + static_cast<std::size_t>(i + k) * sizeof(float4), &v,
                                        sizeof v);
                        }
                    });
            }
        };
        switch (block_channels::decoding_form(code, in, span.columns)) {
            case Expm1Form::series:
                merge_row(std::integral_constant<Expm1Form, Expm1Form::series>{});
                break;
            case Expm1Form::power:
                merge_row(std::integral_constant<Expm1Form, Expm1Form::power>{});
                break;
            default:
                merge_row(std::integral_constant<Expm1Form, Expm1Form::each>{});
                break;
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
