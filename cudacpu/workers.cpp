#include "cudacpu/workers.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace cudacpu {
namespace {

// The CPUs in the calling thread's affinity mask; a container or `taskset` may give the process
// far fewer than the machine has.
unsigned allowed_cpus() {
    // Masks grow until the kernel's fits (machines of more than 1024 CPUs).
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) {
            break;
        }
        const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
        const bool read = sched_getaffinity(0, bytes, set) == 0;
        const int count = read ? CPU_COUNT_S(bytes, set) : 0;
        const bool too_small = !read && errno == EINVAL;
        CPU_FREE(set);
        if (count > 0) {
            return static_cast<unsigned>(count);
        }
        if (!too_small) {
            break;
        }
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

// CUDACPU_WORKERS: a whole number from 1 up; more than the CPUs allowed gives those. Anything
// else leaves the default.
unsigned configured_workers(unsigned allowed) {
    const char* text = std::getenv("CUDACPU_WORKERS");
    if (text == nullptr) {
        return allowed;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long asked = std::strtoull(text, &end, 10);
    const bool valid = text[0] >= '0' && text[0] <= '9' && *end == '\0' && errno == 0 && asked > 0;
    return valid ? static_cast<unsigned>(std::min<unsigned long long>(asked, allowed)) : allowed;
}

}  // namespace

unsigned worker_count() {
    static const unsigned count = configured_workers(allowed_cpus());
    return count;
}

}  // namespace cudacpu
