#include "talvoren/gpu/device_prelude.h"

// What the cpu's blocks of one launch share: values every block computes alike from the
// launch's arguments, made once per worker thread, and blocks a kernel that draws in place
// leaves as they are.
#pragma once

#include "kernels/device/block_copy.h"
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

}  // namespace talvoren::device
