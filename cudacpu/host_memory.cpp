#include "cudacpu/host_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <vector>

#include "cudacpu/testing.h"
#include "cudacpu/thread_pool.h"

namespace cudacpu {
namespace {

constexpr std::size_t alignment = 256;
constexpr std::size_t mapped_threshold = std::size_t{1} << 20;

std::size_t rounded(std::size_t bytes) {
    return bytes == 0 ? alignment : (bytes + alignment - 1) / alignment * alignment;
}

// Large blocks released lately, kept for the next allocation of the same size: a frame's
// temporaries come and go every frame, and reusing one saves a new mapping's page faults and the
// unmapping's TLB flushes on every thread. When full, the blocks kept longest ago make room: a
// run of sizes that never recur (another frame size, a cache miss's odd textures) must not keep
// the sizes of every later frame out.
class BlockCache {
  public:
    static BlockCache& instance() {
        static auto& cache = *new BlockCache();
        return cache;
    }

    void* take(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        const auto it = by_size_.find(bytes);
        if (it == by_size_.end()) {
            return nullptr;
        }
        void* block = it->second->block;
        kept_.erase(it->second);
        by_size_.erase(it);
        held_ -= bytes;
        return block;
    }

    // False when the block alone is beyond the cache; the caller unmaps it then.
    bool keep(void* block, std::size_t bytes) {
        if (bytes > capacity) {
            return false;
        }
        std::vector<Kept> evicted;
        {
            std::lock_guard lock(mutex_);
            while (bytes > capacity - held_) {
                Kept& oldest = kept_.front();
                evicted.push_back(oldest);
                held_ -= oldest.bytes;
                by_size_.erase(oldest.by_size);
                kept_.pop_front();
            }
            kept_.push_back({block, bytes, {}});
            kept_.back().by_size = by_size_.emplace(bytes, std::prev(kept_.end()));
            held_ += bytes;
        }
        for (const Kept& old : evicted) {
            munmap(old.block, old.bytes);
        }
        return true;
    }

  private:
    static constexpr std::size_t capacity = std::size_t{1} << 30;

    struct Kept;
    using KeptList = std::list<Kept>;
    struct Kept {
        void* block;
        std::size_t bytes;
        std::multimap<std::size_t, KeptList::iterator>::iterator by_size;
    };

    std::mutex mutex_;
    KeptList kept_;  // oldest first
    std::multimap<std::size_t, KeptList::iterator> by_size_;
    std::size_t held_ = 0;
};

struct FillJob {
    unsigned char* block;
    std::size_t bytes;
};

constexpr std::size_t fill_chunk = std::size_t{1} << 20;

// Every byte 0xff: NaN read as floats and as halves, the largest value as integers.
constexpr int nan_pattern = 0xff;

void fill_chunks(const void* context, std::uint64_t first, std::uint64_t end) {
    const auto* job = static_cast<const FillJob*>(context);
    const std::size_t from = first * fill_chunk;
    const std::size_t to = std::min(job->bytes, end * fill_chunk);
    std::memset(job->block + from, nan_pattern, to - from);
}

void* with_nan_fill(void* block, std::size_t bytes) {
    if (block != nullptr && testing::nan_fill()) {
        const FillJob job{static_cast<unsigned char*>(block), bytes};
        ThreadPool::instance().run((bytes + fill_chunk - 1) / fill_chunk, fill_chunks, &job);
    }
    return block;
}

void* new_block(std::size_t bytes) {
    if (bytes >= mapped_threshold) {
        if (void* reused = BlockCache::instance().take(bytes)) {
            return reused;
        }
        void* block =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return block == MAP_FAILED ? nullptr : block;
    }
    return std::aligned_alloc(alignment, rounded(bytes));
}

}  // namespace

void* allocate_block(std::size_t bytes) {
    if (bytes > (std::size_t{1} << 62)) {
        return nullptr;
    }
    return with_nan_fill(new_block(bytes), bytes);
}

void release_block(void* block, std::size_t bytes) {
    if (block == nullptr) {
        return;
    }
    if (bytes >= mapped_threshold) {
        if (!BlockCache::instance().keep(block, bytes)) {
            munmap(block, bytes);
        }
    } else {
        std::free(block);
    }
}

}  // namespace cudacpu
