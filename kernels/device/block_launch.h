#include "talvoren/gpu/device_prelude.h"

// What the cpu's blocks of one launch share: values every block computes alike from the
// launch's arguments, made once per worker thread, and blocks a kernel that draws in place
// leaves as they are.
#pragma once

#include "kernels/device/block_copy.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"

#include <cstring>
#include <memory>
#include <type_traits>

namespace talvoren::device {

// compute(), which depends on nothing but `key` (the launch's values it reads, their bytes
// compared whole). On the cpu each worker thread keeps the last key and value and computes
// only for another key, so a launch computes it once per thread instead of once per block; a
// GPU computes it in every thread.
template <typename Key, typename Compute>
__device__ inline auto launch_constant(const Key& key, const Compute& compute) {
    using Value = decltype(compute());
#if defined(__CUDACC__)
    (void)key;
    return compute();
#else
    static_assert(std::is_trivially_copyable_v<Key> && std::is_trivially_copyable_v<Value>);
    struct Memo {
        bool valid = false;
        Key key;
        Value value;
    };
    // On the heap: the module's thread-local block must stay small (it is static TLS).
    thread_local std::unique_ptr<Memo> memo;
    if (!memo) {
        memo = std::make_unique<Memo>();
    }
    if (!memo->valid || std::memcmp(&memo->key, &key, sizeof key) != 0) {
        memo->value = compute();
        std::memcpy(&memo->key, &key, sizeof key);
        memo->valid = true;
    }
    return memo->value;
#endif
}

// On the cpu, while the block paths are on, a block whose texels a kernel writing `destination`
// in place would store as it read them is left alone and ended: true then. Float texels only
// (a half NaN read and written again comes back canonical); false on a GPU, where every thread
// writes its texel.
__device__ inline bool kept_block_in_place(const texture2d<float4>& source,
                                           const texture2d<float4>& destination) {
#if defined(__CUDACC__)
    (void)source, (void)destination;
    return false;
#else
    if (!detail::BlockRows::first_thread() || source.surface != destination.surface ||
        !same_extent(source, destination) || source.half || destination.half) {
        return false;
    }
    gpu::device::block_done = true;
    return true;
#endif
}

// On the cpu, while the block paths are on: the block's texels of `source` put into
// `destination` (copied, or kept in place), then row(y, first, last) for each of the block's rows
// inside `destination` with pixels whose centre lies in [left, right] x [top, bottom], those
// pixels being columns first..last, and the block ended: true then. A kernel that changes only
// the pixels of a region reads them from the destination afterwards. False on a GPU and wherever
// the per-pixel code must run.
template <typename Row>
__device__ inline bool block_copied_then_rows_within(const texture2d<float4>& source,
                                                     const texture2d<float4>& destination,
                                                     float left, float top, float right,
                                                     float bottom, const Row& row) {
#if defined(__CUDACC__)
    (void)source, (void)destination, (void)left, (void)top, (void)right, (void)bottom, (void)row;
    return false;
#else
    if (!kept_block_in_place(source, destination) && !copied_block_rows(source, destination)) {
        return false;
    }
    const long x0 = static_cast<long>(blockIdx.x) * blockDim.x;
    const long y0 = static_cast<long>(blockIdx.y) * blockDim.y;
    const long x1 = min(x0 + static_cast<long>(blockDim.x), static_cast<long>(destination.width));
    const long y1 = min(y0 + static_cast<long>(blockDim.y), static_cast<long>(destination.height));
    // The pixels whose centre p + 0.5 lies in the region; a region reaching past the block (or
    // to infinity) is clipped to it.
    const auto first = [](float low, long from) {
        return low - 0.5f > static_cast<float>(from) ? static_cast<long>(ceilf(low - 0.5f)) : from;
    };
    const auto last = [](float high, long to) {
        return high - 0.5f < static_cast<float>(to - 1) ? static_cast<long>(floorf(high - 0.5f))
                                                        : to - 1;
    };
    const long from = first(left, x0);
    const long to = last(right, x1);
    if (from <= to) {
        for (long y = first(top, y0); y <= last(bottom, y1); ++y) {
            row(y, from, to);
        }
    }
    return true;
#endif
}

// The same, the region's pixels of each row four at a time: row(y) first, false where the
// kernel changes none of row y; then quad(value, xs, x, y, columns) for pixels x .. x + 3, value
// their Channels in vector lanes as the destination holds them and xs their centres' x (the
// lanes past the row's last pixel, when only `columns` remain, repeat it). Where quad gives true
// the first `columns` texels of value are stored.
template <typename Row, typename Quad>
__device__ inline bool block_copied_then_quads_within(const texture2d<float4>& source,
                                                      const texture2d<float4>& destination,
                                                      float left, float top, float right,
                                                      float bottom, const Row& row,
                                                      const Quad& quad) {
#if defined(__CUDACC__)
    (void)source, (void)destination, (void)left, (void)top, (void)right, (void)bottom, (void)row,
        (void)quad;
    return false;
#else
    const BlockRead read(destination);
    const BlockStore store(destination);
    return block_copied_then_rows_within(
        source, destination, left, top, right, bottom,
        [&](long line, long from, long to) TALVOREN_INLINE_BODY {
            const int y = static_cast<int>(line);
            if (!row(y)) {
                return;
            }
            for (int x = static_cast<int>(from); x <= static_cast<int>(to); x += 4) {
                const int columns = min(4, static_cast<int>(to) - x + 1);
                detail::lanes4 xs;
                for (int i = 0; i < 4; ++i) {
                    xs[i] = static_cast<float>(x + min(i, columns - 1)) + 0.5f;
                }
                Channels<detail::lanes4> value = detail::gather4(read, x, y, columns);
                if (quad(value, xs, x, y, columns)) {
                    for (int i = 0; i < columns; ++i) {
                        store(detail::texel_of(value, i), x + i, y);
                    }
                }
            }
        });
#endif
}

// The same with body(p) for each of those pixels.
template <typename Body>
__device__ inline bool block_copied_then_within(const texture2d<float4>& source,
                                                const texture2d<float4>& destination, float left,
                                                float top, float right, float bottom,
                                                const Body& body) {
    return block_copied_then_rows_within(
        source, destination, left, top, right, bottom,
        [&](long y, long from, long to) TALVOREN_INLINE_BODY {
            for (long x = from; x <= to; ++x) {
                body(make_int2(static_cast<int>(x), static_cast<int>(y)));
            }
        });
}

}  // namespace talvoren::device
