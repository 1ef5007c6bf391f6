// HalationKernel and HalationBloomMixer with the default records (both sections enabled) on
// cudacpu, beside a copy of the same frame (PassKernel, float texels in and out). Each benchmark
// processes the same frame repeatedly with one kernel object, as a host rendering a clip would;
// the first frame, which loads the module, runs before the timing starts. Times are real time
// per frame, beside the bytes the frame's launches move and a same-size frame's copy rate
// (bench/support/frame_bench.h).
#include <benchmark/benchmark.h>

#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "bench/support/frames.h"
#include "bench/support/texture_copy.h"
#include "kernels/halation/halation_bloom_mixer.h"
#include "kernels/halation/halation_kernel.h"
#include "src/platforms/cuda/texture_holder.h"
#include "states/state.h"

namespace talvoren::bench {
namespace {

// Both sections enabled with their default records.
State enabled_state() {
    State state = default_state();
    state.halation_options.enabled = true;
    state.bloom_options.enabled = true;
    return state;
}

void BM_TextureCopy(benchmark::State& state) {
    texture_copy(state);
}

void BM_Halation(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const Texture destination = blank_like(source);
    HalationKernel kernel(stream(), enabled_state(), nullptr, nullptr, false, "");
    run_frames(state, [&] { kernel.process(source, destination); });
}

void BM_HalationBloomMixer(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const Texture destination = blank_like(source);
    HalationBloomMixer mixer(stream(), enabled_state(), nullptr, nullptr, false, "");
    run_frames(state, [&] { mixer.process(source, destination); });
}

BENCHMARK(BM_TextureCopy)->Apply(at_frame_sizes);
BENCHMARK(BM_Halation)->Apply(at_frame_sizes);
BENCHMARK(BM_HalationBloomMixer)->Apply(at_frame_sizes);

}  // namespace
}  // namespace talvoren::bench

BENCHMARK_MAIN();
