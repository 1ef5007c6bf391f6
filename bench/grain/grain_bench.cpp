// FilmGrainKernel and ScanGrainKernel with the default grain record on cudacpu, beside a copy of
// the same frame (PassKernel, float texels in and out). Each benchmark processes the same frame
// repeatedly, as a host rendering a clip would; the first frame, which loads the module, runs
// before the timing starts. Times are real time per frame, beside the bytes the frame's launches
// move and a same-size frame's copy rate (bench/support/frame_bench.h).
#include <benchmark/benchmark.h>

#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "bench/support/frames.h"
#include "bench/support/texture_copy.h"
#include "kernels/grain/film_grain_kernel.h"
#include "kernels/grain/film_grain_resampler.h"
#include "kernels/grain/grain_softening.h"
#include "kernels/grain/scan_grain_kernel.h"
#include "src/platforms/cuda/texture_holder.h"
#include "states/state.h"

namespace talvoren::bench {
namespace {

void BM_TextureCopy(benchmark::State& state) {
    texture_copy(state);
}

void BM_FilmGrain(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const Texture destination = blank_like(source);
    FilmGrainKernel kernel(stream(), default_state(), source, destination, false, "");
    run_frames(state, [&] { kernel.process(); });
}

// The film grain's softening alone, at the default record's radius: the share of the frame
// time that is not the grain's own passes.
void BM_GrainSoftening(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const Texture destination = blank_like(source);
    const FilmGrainKernel kernel(stream(), default_state(), source, destination, false, "");
    const float radius = kernel.softening_radius();
    run_frames(state, [&] { soften_for_grain(kernel, 0, radius, source, destination); });
}

// The film grain's own passes alone: the grain texture at the film's size, then laid over the
// frame in place.
void BM_GrainGenerator(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const FilmGrainKernel kernel(stream(), default_state(), source, blank_like(source), false, "");
    const Texture grain = TextureHolder::Make(stream(), kernel.grain_desc());
    FilmGrainGenerator generator(stream(), kernel.get_options(), source, grain, false, "");
    run_frames(state, [&] { generator.process(); });
}

void BM_GrainResampler(benchmark::State& state) {
    const Texture frame = hdr_frame(state);
    const FilmGrainKernel kernel(stream(), default_state(), frame, frame, false, "");
    const Texture grain = TextureHolder::Make(stream(), kernel.grain_desc());
    FilmGrainGenerator(stream(), kernel.get_options(), frame, grain, true, "").process();
    impl::FilmGrainKernelImpl resampler(stream(), default_state(), false, frame, frame, grain,
                                        nullptr, false, "");
    run_frames(state, [&] { resampler.process(); });
}

void BM_ScanGrain(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const Texture destination = blank_like(source);
    State record = default_state();
    record.grain_options.type = 1;
    ScanGrainKernel kernel(stream(), record, source, destination, false, "");
    run_frames(state, [&] { kernel.process(); });
}

BENCHMARK(BM_TextureCopy)->Apply(at_frame_sizes);
BENCHMARK(BM_FilmGrain)->Apply(at_frame_sizes);
BENCHMARK(BM_GrainSoftening)->Apply(at_frame_sizes);
BENCHMARK(BM_GrainGenerator)->Apply(at_frame_sizes);
BENCHMARK(BM_GrainResampler)->Apply(at_frame_sizes);
BENCHMARK(BM_ScanGrain)->Apply(at_frame_sizes);

}  // namespace
}  // namespace talvoren::bench

BENCHMARK_MAIN();
