// FilmBloomKernel with the default bloom record, and the fast blur, the box average and the final
// blend alone, on cudacpu. Each benchmark processes the same frame repeatedly with one kernel
// object, as a host rendering a clip would. The first frame, which loads the module and makes the
// working textures, runs before the timing starts. The reported time (real time, milliseconds) is
// per frame, beside the bytes its launches move and a same-size frame's copy rate
// (bench/support/frame_bench.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "bench/support/frames.h"
#include "bench/support/texture_copy.h"
#include "kernels/bloom/film_bloom_kernel.h"
#include "kernels/blur/fast_blur.h"
#include "kernels/core/kernel.h"
#include "kernels/core/resample_kernel.h"
#include "kernels/overscan/white_mask.h"
#include "src/platforms/cuda/command_encoder.h"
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

// A same-size frame's copy launch, beside which the fast blur's time reads.
void BM_TextureCopy(benchmark::State& state) {
    texture_copy(state);
}
BENCHMARK(BM_TextureCopy)->Apply(at_frame_sizes);

// The bloom's first step: the frame reduced to the working size (1080 rows) by its box average.
void BM_BoxAverage(benchmark::State& state) {
    const Texture frame = hdr_frame(state);
    TextureDesc working = frame->get_desc();
    working.height = std::min<std::uint64_t>(working.height, 1080);
    working.width = frame->get_desc().width * working.height / frame->get_desc().height;
    const Texture destination = working.make(stream());
    ResampleKernel reduce(stream(), frame, destination, ResampleKernel::box_average, false, "");
    run_frames(state, [&] { reduce.process(); });
}
BENCHMARK(BM_BoxAverage)->Apply(at_frame_sizes);

// A half-stored glow of the given size: random light up to 2, alpha 1.
Texture half_glow(std::int64_t width, std::int64_t height, unsigned seed) {
    TextureDesc desc;
    desc.width = static_cast<std::uint64_t>(width);
    desc.height = static_cast<std::uint64_t>(height);
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> value(0.0f, 2.0f);
    std::vector<float> texels(desc.width * desc.height * 4);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        texels[i] = i % 4 == 3 ? 1.0f : value(engine);
    }
    const Texture full = desc.make(stream(), texels.data());
    desc.pixel_format = default_pixel_format;
    Texture half = desc.make(stream());
    Kernel(stream(), "kernel_talvoren_pass", full, half, false, "").process();
    return half;
}

// The final blend as the bloom launches it with the default record: the full-size frame, the
// blurred and unblurred glows at the working size (1080 rows, half-stored) and a white gate.
void BM_GlowBlender(benchmark::State& state) {
    const Texture frame = hdr_frame(state);
    const Texture destination = blank_like(frame);
    const std::int64_t rows = std::min<std::int64_t>(state.range(1), 1080);
    const std::int64_t columns = state.range(0) * rows / state.range(1);
    const Texture blurred = half_glow(columns, rows, 5);
    const Texture glow = half_glow(columns, rows, 7);
    const Texture gate = white_mask(stream(), frame->get_desc());
    using Args = FilmBloomKernel::BlenderArgs;
    Kernel blender(stream(), "kernel_glowBlender", blurred, destination, false, "");
    blender.setup_callback = [&](CommandEncoder& encoder) {
        encoder.set(frame, Args::frame);
        encoder.set(glow, Args::glow);
        encoder.set(false, Args::mask_view);
        encoder.set(0.5f, Args::lights_mask_level);
        encoder.set(1.0f, Args::impact);
        encoder.set(1.0f, Args::saturation);
        encoder.set(gate, Args::overscan_mask);
        return CommandEncoder::Size{};
    };
    run_frames(state, [&] { blender.process(); });
}
BENCHMARK(BM_GlowBlender)->Apply(at_frame_sizes);

}  // namespace
}  // namespace talvoren::bench

BENCHMARK_MAIN();
