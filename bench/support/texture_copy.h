// A copy of the frame on cudacpu through the pass kernel (float texels in and out): what a
// launch that does nothing but move its bytes costs, beside the plain copy's rate.
#pragma once

#include <benchmark/benchmark.h>

namespace talvoren::bench {

void texture_copy(benchmark::State& state);

}  // namespace talvoren::bench
