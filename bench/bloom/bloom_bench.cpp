// FilmBloomKernel with the default bloom record, and the fast blur alone, on cudacpu. Each
// benchmark processes the same frame repeatedly with one kernel object, as a host rendering a
// clip would. The first frame, which loads the module and makes the working textures, runs
// before the timing starts. The reported time (real time, milliseconds) is per frame.
#include <benchmark/benchmark.h>

#include <cuda_runtime.h>

#include <random>
#include <vector>

#include "kernels/fast_blur.h"
#include "kernels/film_bloom.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {
namespace {

const void* stream() {
    static const cudaStream_t s = [] {
        cudaStream_t created = nullptr;
        cudaStreamCreate(&created);
        return created;
    }();
    return s;
}

// An HDR frame: random values up to 1.5 with a sprinkling of bright highlights.
Texture frame(int width, int height) {
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> value(0.0f, 1.5f);
    std::vector<float> texels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        texels[i] = i % 4 == 3 ? 1.0f : (i % 997 == 0 ? 40.0f : value(engine));
    }
    TextureDesc desc;
    desc.width = static_cast<std::uint64_t>(width);
    desc.height = static_cast<std::uint64_t>(height);
    return desc.make(stream(), texels.data());
}

Texture blank_like(const Texture& texture) {
    return texture->get_desc().make(stream());
}

void BM_FilmBloom(benchmark::State& state) {
    const Texture source =
        frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const Texture destination = blank_like(source);
    FilmBloomKernel kernel(stream(), default_state(), nullptr, nullptr, false, "");
    kernel.process(source, destination);
    for (auto _ : state) {
        kernel.process(source, destination);
    }
}
BENCHMARK(BM_FilmBloom)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The wide blur of the default record (radius 25.2, a step of 2) over a whole frame.
void BM_FastBlur(benchmark::State& state) {
    const Texture source =
        frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const Texture destination = blank_like(source);
    FastBlur blur(stream(), source, destination, static_cast<float>(state.range(2)) * 0.1f, false,
                  "");
    blur.process();
    for (auto _ : state) {
        blur.process();
    }
}
BENCHMARK(BM_FastBlur)
    ->Args({1920, 1080, 84})
    ->Args({1920, 1080, 252})
    ->Args({3840, 2160, 252})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace talvoren

BENCHMARK_MAIN();
