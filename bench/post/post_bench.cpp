// The post chain's kernels on a frame, beside the pass kernel copying a frame of the same size in
// the same run. The gate weave moves the frame (a weave of every value at once); the false
// colours run with and without their scale (the pictures decoded and fitted before the timing).
// The reported time (real time, milliseconds) is per frame, beside the bytes its launches move
// and a same-size frame's copy rate (bench/support/frame_bench.h).
#include <benchmark/benchmark.h>

#include "assets/plugin_options.h"
#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "bench/support/frames.h"
#include "bench/support/texture_copy.h"
#include "kernels/post/clipping_colors_kernel.h"
#include "kernels/post/false_colors_kernel.h"
#include "kernels/post/gate_weave_kernel.h"
#include "kernels/post/output_blend_kernel.h"
#include "kernels/post/overlay_kernel.h"
#include "states/state.h"

namespace talvoren::bench {
namespace {

void BM_OutputBlend(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    State half;
    half.output.opacity.value = 50.0f;
    OutputBlendKernel kernel(stream(), half, blank_like(source), source, blank_like(source), false,
                             "");
    run_frames(state, [&] { kernel.process(); });
}

void BM_GateWeaveKernel(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    State weave;
    weave.gate_weave.scale = 0.98f;
    weave.gate_weave.translate_x = 0.002f;
    weave.gate_weave.translate_y = -0.001f;
    weave.gate_weave.angle = 0.003f;
    GateWeaveKernel kernel(stream(), weave, source, blank_like(source), false, "");
    run_frames(state, [&] { kernel.process(); });
}

void BM_ClippingColors(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    ClippingColorsKernel kernel(stream(), {0.02f, 0.98f}, source, blank_like(source), false, "");
    run_frames(state, [&] { kernel.process(); });
}

void false_colors(benchmark::State& state, bool show_scale) {
    plugin_options::set_false_colors_overlay_mode(1000);
    const Texture source = hdr_frame(state);
    FalseColorsKernel kernel(stream(), {show_scale}, source, blank_like(source), false, "");
    run_frames(state, [&] { kernel.process(); });
}

void BM_FalseColorsKernel(benchmark::State& state) {
    false_colors(state, false);
}

void BM_FalseColorsKernelWithScale(benchmark::State& state) {
    false_colors(state, true);
}

void BM_OverlayImage(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    OverlayKernel kernel(stream(), source, blank_like(source), source, {0.5f, false, true}, 1,
                         false, "");
    run_frames(state, [&] { kernel.process(); });
}

void BM_TextureCopy(benchmark::State& state) {
    texture_copy(state);
}

BENCHMARK(BM_TextureCopy)->Apply(at_frame_sizes);
BENCHMARK(BM_OutputBlend)->Apply(at_frame_sizes);
BENCHMARK(BM_GateWeaveKernel)->Apply(at_frame_sizes);
BENCHMARK(BM_ClippingColors)->Apply(at_frame_sizes);
BENCHMARK(BM_FalseColorsKernel)->Apply(at_frame_sizes);
BENCHMARK(BM_FalseColorsKernelWithScale)->Apply(at_frame_sizes);
BENCHMARK(BM_OverlayImage)->Apply(at_frame_sizes);

}  // namespace
}  // namespace talvoren::bench

BENCHMARK_MAIN();
