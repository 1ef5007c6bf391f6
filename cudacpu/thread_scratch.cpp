// Scratch memory per thread for device code: what the threads of one block share, since they
// run one after another on the same worker.
#include <cstdlib>
#include <memory>

#include "cudacpu/kernel_abi.h"

namespace cudacpu {
namespace {

constexpr std::size_t scratch_alignment = 64;

struct FreeScratch {
    void operator()(void* p) const { std::free(p); }
};

struct Scratch {
    std::unique_ptr<void, FreeScratch> memory;
    std::size_t bytes = 0;
};

thread_local Scratch scratch;

}  // namespace
}  // namespace cudacpu

void* cudacpu_thread_scratch(std::size_t bytes) {
    cudacpu::Scratch& s = cudacpu::scratch;
    if (bytes > s.bytes) {
        const std::size_t rounded = (bytes + cudacpu::scratch_alignment - 1) /
                                    cudacpu::scratch_alignment * cudacpu::scratch_alignment;
        void* memory = std::aligned_alloc(cudacpu::scratch_alignment, rounded);
        if (memory == nullptr) {
            return nullptr;
        }
        s.memory.reset(memory);
        s.bytes = rounded;
    }
    return s.memory.get();
}
