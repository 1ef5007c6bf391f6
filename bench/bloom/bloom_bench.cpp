// FilmBloomKernel with the default bloom record, and the fast blur alone, on cudacpu. Each
// benchmark processes the same frame repeatedly with one kernel object, as a host rendering a
// clip would. The first frame, which loads the module and makes the working textures, runs
// before the timing starts. The reported time (real time, milliseconds) is per frame, beside
// the bytes its launches move and a same-size frame's copy rate (bench/support/frame_bench.h).
#include <benchmark/benchmark.h>

#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "bench/support/frames.h"
#include "kernels/bloom/film_bloom_kernel.h"
#include "kernels/blur/fast_blur.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren::bench {
namespace {

void BM_FilmBloom(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const Texture destination = blank_like(source);
    FilmBloomKernel kernel(stream(), default_state(), nullptr, nullptr, false, "");
    run_frames(state, [&] { kernel.process(source, destination); });
}
BENCHMARK(BM_FilmBloom)->Apply(at_frame_sizes);

// The wide blur of the default record (radius 25.2, a step of 2) over a whole frame.
void BM_FastBlur(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const Texture destination = blank_like(source);
    FastBlur blur(stream(), source, destination, static_cast<float>(state.range(2)) * 0.1f, false,
                  "");
    run_frames(state, [&] { blur.process(); });
}
BENCHMARK(BM_FastBlur)
    ->Args({1920, 1080, 84})
    ->Args({1920, 1080, 252})
    ->Args({3840, 2160, 252})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace talvoren::bench

BENCHMARK_MAIN();
