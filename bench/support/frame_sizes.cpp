#include "bench/support/frame_sizes.h"

namespace talvoren::bench {

void at_frame_sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace talvoren::bench
