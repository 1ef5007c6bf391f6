// The print kernels on a frame, beside the pass kernel copying a frame of the same size in the
// same run: the print pass (its cube rendered before the timing), expand, the colour head (with
// and without a gate mask of the frame's size) and the saturation, all with settings that make
// them work. The print cube's render is timed beside a copy of a texture of as many texels as
// the 65^3 cube (4225 x 65). The reported time (real time, milliseconds) is per frame, beside the
// bytes its launches move and a same-size frame's copy rate (bench/support/frame_bench.h).
#include <benchmark/benchmark.h>

#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "bench/support/frames.h"
#include "bench/support/texture_copy.h"
#include "kernels/film/color_head_kernel.h"
#include "kernels/film/film_expand_kernel.h"
#include "kernels/film/film_print_kernel.h"
#include "kernels/film/film_saturation_kernel.h"
#include "states/state.h"

namespace talvoren::bench {
namespace {

State print_settings() {
    State state;
    states::Print& print = state.print_options;
    print.print_film_emulation = true;
    print.exposure = 0.5f;
    print.tonal_contrast.value = 10.0f;
    print.color_density.value = 20.0f;
    print.color_head.yellow.value = 10.0f;
    print.color_head.magenta.value = -5.0f;
    print.color_head.preserve_exposure.value = 50.0f;
    print.toning.enabled = true;
    print.toning.shadows.value = 30.0f;
    print.toning.highlights.value = -20.0f;
    print.saturation.value = 80.0f;
    state.expand.blacks.value = 5.0f;
    state.expand.whites.value = 95.0f;
    return state;
}

void BM_FilmPrint(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const State settings = print_settings();
    FilmPrintKernel kernel(stream(), settings, source, blank_like(source), false, "");
    kernel.process();
    run_frames(state, [&] { kernel.process(); });
}

void BM_FilmPrintTable(benchmark::State& state) {
    const Texture frame = hdr_frame(state);
    const State settings = print_settings();
    FilmPrintKernel kernel(stream(), settings, frame, frame, false, "");
    run_frames(state, [&] { kernel.update(settings); });
}

void BM_FilmExpand(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    FilmExpandKernel kernel(stream(), print_settings(), source, blank_like(source), false, "");
    run_frames(state, [&] { kernel.process(); });
}

void color_head(benchmark::State& state, bool gate) {
    const Texture source = hdr_frame(state);
    ColorHeadKernel kernel(stream(), print_settings(), source, blank_like(source), false, "");
    if (gate) {
        kernel.set_overscan_mask(hdr_frame(state));
    }
    run_frames(state, [&] { kernel.process(); });
}

void BM_ColorHead(benchmark::State& state) {
    color_head(state, false);
}

void BM_ColorHeadWithGate(benchmark::State& state) {
    color_head(state, true);
}

void BM_FilmSaturation(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    FilmSaturationKernel kernel(stream(), print_settings(), source, blank_like(source), false, "");
    run_frames(state, [&] { kernel.process(); });
}

void BM_TextureCopy(benchmark::State& state) {
    texture_copy(state);
}

// As many texels as the print cube.
void at_cube_size(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({65 * 65, 65})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_TextureCopy)->Apply(at_frame_sizes);
BENCHMARK(BM_FilmPrint)->Apply(at_frame_sizes);
BENCHMARK(BM_FilmExpand)->Apply(at_frame_sizes);
BENCHMARK(BM_ColorHead)->Apply(at_frame_sizes);
BENCHMARK(BM_ColorHeadWithGate)->Apply(at_frame_sizes);
BENCHMARK(BM_FilmSaturation)->Apply(at_frame_sizes);
BENCHMARK(BM_TextureCopy)->Apply(at_cube_size);
BENCHMARK(BM_FilmPrintTable)->Apply(at_cube_size);

}  // namespace
}  // namespace talvoren::bench

BENCHMARK_MAIN();
