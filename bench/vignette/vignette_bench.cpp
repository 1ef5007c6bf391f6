// VignetteKernel with the default vignette record, whose fall-off starts at the centre so that
// every pixel takes the whole computation, beside the pass kernel copying a frame of the same
// size in the same run. Each benchmark processes the same frame repeatedly with one kernel
// object, as a host rendering a clip would; the first frame, which loads the module, runs before
// the timing starts. The reported time (real time, milliseconds) is per frame, beside the bytes
// its launches move and a same-size frame's copy rate (bench/support/frame_bench.h).
#include <benchmark/benchmark.h>

#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "bench/support/frames.h"
#include "bench/support/texture_copy.h"
#include "kernels/vignette/vignette_kernel.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren::bench {
namespace {

void BM_Vignette(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    VignetteKernel kernel(stream(), default_state(), source, blank_like(source), false, "");
    run_frames(state, [&] { kernel.process(); });
}

void BM_TextureCopy(benchmark::State& state) {
    texture_copy(state);
}

BENCHMARK(BM_TextureCopy)->Apply(at_frame_sizes);
BENCHMARK(BM_Vignette)->Apply(at_frame_sizes);

}  // namespace
}  // namespace talvoren::bench

BENCHMARK_MAIN();
