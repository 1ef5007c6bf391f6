/*
 * Limits how often a warning is shown, using one atomic that holds the last claim's time.
 */
#include "ofx/memory_warning.h"

#include <atomic>
#include <ctime>

namespace talvoren::ofx {
namespace {

constexpr std::int64_t warning_interval_seconds = 6;

std::atomic<std::int64_t> last_memory_warning{0};

}  // namespace

bool claim_memory_warning(std::int64_t now) {
    std::int64_t last = last_memory_warning.load(std::memory_order_relaxed);
    while (now - last >= warning_interval_seconds) {
        // A failed exchange reloads last: if another thread just claimed 100, a now of 100 gives
        // 0, below 6, and the loop ends.
        if (last_memory_warning.compare_exchange_weak(last, now, std::memory_order_relaxed)) {
            return true;
        }
    }
    return false;
}

bool claim_memory_warning() {
    return claim_memory_warning(static_cast<std::int64_t>(std::time(nullptr)));
}

}  // namespace talvoren::ofx
