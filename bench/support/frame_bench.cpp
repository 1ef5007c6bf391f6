#include "bench/support/frame_bench.h"

#include "bench/support/copy_rate.h"

namespace talvoren::bench {

void report(benchmark::State& state, const Traffic& traffic, double seconds) {
    const double rate = frame_copy_rate(state.range(0), state.range(1));
    state.counters["bytes"] = traffic.bytes;
    state.counters["launches"] = static_cast<double>(traffic.launches);
    state.counters["copies"] = static_cast<double>(traffic.copies);
    state.counters["copy_rate"] = rate;
    if (traffic.bytes > 0.0 && rate > 0.0) {
        state.counters["vs_copy_rate"] = seconds / (traffic.bytes / rate);
    }
}

}  // namespace talvoren::bench
