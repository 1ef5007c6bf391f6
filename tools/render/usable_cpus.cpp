#include "tools/render/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace talvoren::render {

int usable_cpus() {
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (::sched_getaffinity(0, sizeof(usable), &usable) == 0 && CPU_COUNT(&usable) > 0) {
        return CPU_COUNT(&usable);
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace talvoren::render
