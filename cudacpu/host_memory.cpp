#include "cudacpu/host_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace cudacpu {
namespace {

constexpr std::size_t alignment = 256;
constexpr std::size_t mapped_threshold = std::size_t{1} << 20;

std::size_t rounded(std::size_t bytes) {
    return bytes == 0 ? alignment : (bytes + alignment - 1) / alignment * alignment;
}

}  // namespace

void* allocate_zeroed(std::size_t bytes) {
    if (bytes > (std::size_t{1} << 62)) {
        return nullptr;
    }
    if (bytes >= mapped_threshold) {
        void* block =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return block == MAP_FAILED ? nullptr : block;
    }
    void* block = std::aligned_alloc(alignment, rounded(bytes));
    if (block != nullptr) {
        std::memset(block, 0, rounded(bytes));
    }
    return block;
}

void release_zeroed(void* block, std::size_t bytes) {
    if (block == nullptr) {
        return;
    }
    if (bytes >= mapped_threshold) {
        munmap(block, bytes);
    } else {
        std::free(block);
    }
}

}  // namespace cudacpu
