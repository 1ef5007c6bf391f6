// The film compression, the normalisation and the film and print profile kernels on a frame,
// beside the pass kernel copying a frame of the same size in the same run. The profile file
// holds three 36-point tables (square LUT images of level 6), made on the first frame, which
// runs before the timing starts; every later frame finds them in the profile cache. The film
// profile runs pushed with compression and paper compensation (both its tables read per pixel),
// the print profile at box speed (one). The reported time (real time, milliseconds) is per frame
// (bench/support/frame_bench.h).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "bench/support/frames.h"
#include "bench/support/texture_copy.h"
#include "kernels/film/film_compression.h"
#include "kernels/film/film_normalize_kernel.h"
#include "kernels/film/film_profile_kernel.h"
#include "src/profile_files/payload_key.h"
#include "tests/platform/scratch.h"
#include "tests/src/profiles_gpu/lut_files.h"

namespace talvoren::bench {
namespace {

// Tables that bend every channel, so that no lookup lands on an identity.
test::Colour graded(const test::Colour& c) {
    return {c[0] * c[0], 0.2f + 0.6f * c[1], 1.0f - c[2]};
}

test::Colour faded(const test::Colour& c) {
    return {0.1f + 0.8f * c[0], 0.05f + 0.9f * c[1], 0.02f + 0.7f * c[2]};
}

// A State whose film and print media both name the bench's profile file.
State profiled() {
    static const test::TempFolder folder;
    static const bool written = [] {
        const std::vector<std::uint8_t> table = test::square_lut_image(6, graded);
        test::write_mlut_file(folder / "film.mlut",
                              {table, test::square_lut_image(6, test::red_blue_swap),
                               test::square_lut_image(6, faded)},
                              profiles::profile_payload_key());
        return true;
    }();
    (void)written;
    State settings;
    for (states::CLutFile* file :
         {&settings.film.profile, &settings.print_options.print_media.profile}) {
        file->set_storage_dir(folder.path());
        file->set("film", "/film.mlut");
    }
    return settings;
}

void BM_FilmCompression(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    FilmCompression kernel(stream(), State{}, source, blank_like(source), false, "");
    run_frames(state, [&] { kernel.process(); });
}

void BM_FilmNormalize(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    FilmNormalizeKernel kernel(stream(), source, blank_like(source), false, false, "");
    run_frames(state, [&] { kernel.process(); });
}

template <class ProfileKernel>
void profile(benchmark::State& state, const State& settings) {
    const Texture source = hdr_frame(state);
    ProfileKernel kernel(stream(), settings, source, blank_like(source), false, "");
    if (!kernel.get_profile()) {
        state.SkipWithError("the film profile did not load");
        return;
    }
    run_frames(state, [&] { kernel.process(); });
}

void BM_FilmProfilePushed(benchmark::State& state) {
    State settings = profiled();
    settings.film.iso_index = 0.5f;
    settings.film.compensate_paper = true;
    profile<FilmProfileKernel>(state, settings);
}

void BM_FilmPrintProfile(benchmark::State& state) {
    profile<FilmPrintProfileKernel>(state, profiled());
}

void BM_TextureCopy(benchmark::State& state) {
    texture_copy(state);
}

BENCHMARK(BM_TextureCopy)->Apply(at_frame_sizes);
BENCHMARK(BM_FilmCompression)->Apply(at_frame_sizes);
BENCHMARK(BM_FilmNormalize)->Apply(at_frame_sizes);
BENCHMARK(BM_FilmProfilePushed)->Apply(at_frame_sizes);
BENCHMARK(BM_FilmPrintProfile)->Apply(at_frame_sizes);

}  // namespace
}  // namespace talvoren::bench

BENCHMARK_MAIN();
