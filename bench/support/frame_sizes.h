// The frame sizes every cudacpu benchmark runs at, as Benchmark::Apply takes them.
#pragma once

#include <benchmark/benchmark.h>

namespace talvoren::bench {

// 1920 x 1080 and 3840 x 2160 (ranges 0 and 1), real time in milliseconds.
void at_frame_sizes(benchmark::internal::Benchmark* benchmark);

}  // namespace talvoren::bench
