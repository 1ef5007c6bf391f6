// The whole render with the default parameters: the bundle loaded and described, one instance,
// then frames rendered through the host. Loading, describing, the instance and the first frame
// (module load, working textures) happen before the timing; the time is per frame after that,
// beside the bytes the frame moves and a same-size frame's copy rate (bench/support/frame_bench.h).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <utility>

#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "tools/render/command_line.h"
#include "tools/render/plugin_session.h"
#include "tools/render/render_job.h"

namespace {

// A dark HDR frame with a sprinkling of bright highlights, bottom-up as the host holds it.
ofxhost::RgbaFrame frame(int width, int height) {
    ofxhost::RgbaFrame image(width, height);
    std::mt19937 engine(11);
    std::uniform_real_distribution<float> value(0.0f, 0.2f);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = i % 4 == 3 ? 1.0f : (i % 1999 < 3 ? 30.0f : value(engine));
    }
    return image;
}

// The render with each frame's output recycled from the frame before, as a host's image pool
// hands it back, or made fresh for each frame, as the render command makes its one.
void whole_render(benchmark::State& state, bool recycle) {
    // The plug-in's user folder goes to a scratch place, not the real home.
    const std::filesystem::path user = std::filesystem::temp_directory_path() / "talvoren-bench";
    std::filesystem::create_directories(user);
    setenv("TALVOREN_USER_LOCAL", user.c_str(), 1);

    talvoren::render::RenderRequest request;
    talvoren::render::PluginSession session(TALVOREN_BUNDLE_ROOT);
    talvoren::render::ConfiguredInstance instance(session, request);
    const ofxhost::RgbaFrame source =
        frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The host copies of a frame: the source into the device and the result out of it, each
    // reading and writing the frame's float texels (its other copies are the blurs' weight
    // tables, a few dozen bytes each).
    const double frame_bytes = static_cast<double>(source.pixels.size() * sizeof(float));
    ofxhost::RgbaFrame output;
    talvoren::bench::run_frames(
        state,
        [&] {
            output = instance.render(source, request,
                                     recycle ? std::move(output) : ofxhost::RgbaFrame());
            benchmark::DoNotOptimize(output.pixels.data());
        },
        2.0 * 2.0 * frame_bytes);
}

void BM_WholeRender(benchmark::State& state) {
    whole_render(state, true);
}
BENCHMARK(BM_WholeRender)->Apply(talvoren::bench::at_frame_sizes);

void BM_WholeRenderFreshOutput(benchmark::State& state) {
    whole_render(state, false);
}
BENCHMARK(BM_WholeRenderFreshOutput)->Apply(talvoren::bench::at_frame_sizes);

}  // namespace

BENCHMARK_MAIN();
