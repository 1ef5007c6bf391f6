// The whole render with the default parameters: the bundle loaded and described, one instance,
// then frames rendered through the host. Loading, describing, the instance and the first frame
// (module load, working textures) happen before the timing; the time is per frame after that.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <utility>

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

void BM_WholeRender(benchmark::State& state) {
    // The plug-in's user folder goes to a scratch place, not the real home.
    const std::filesystem::path user = std::filesystem::temp_directory_path() / "talvoren-bench";
    std::filesystem::create_directories(user);
    setenv("TALVOREN_USER_LOCAL", user.c_str(), 1);

    talvoren::render::RenderRequest request;
    talvoren::render::PluginSession session(TALVOREN_BUNDLE_ROOT);
    talvoren::render::ConfiguredInstance instance(session, request);
    const ofxhost::RgbaFrame source =
        frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Each frame renders into the previous one's output, as a host's image pool hands it back.
    ofxhost::RgbaFrame output = instance.render(source, request);
    for (auto _ : state) {
        output = instance.render(source, request, std::move(output));
        benchmark::DoNotOptimize(output.pixels.data());
    }
}
BENCHMARK(BM_WholeRender)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
