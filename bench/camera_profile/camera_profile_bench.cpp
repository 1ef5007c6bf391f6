// CameraProfileKernel through a profile file holding a 36-point table (the square LUT image of
// level 6, the nearest the camera files' layout holds to 33 points), and its kernel on a cube of
// exactly 33 points, beside the pass kernel copying a frame of the same size in the same run. The
// profile's table is made on the first frame, which runs before the timing starts; every later
// frame finds it in the profile cache. The reported time (real time, milliseconds) is per frame
// (bench/support/frame_bench.h).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "bench/support/frames.h"
#include "bench/support/texture_copy.h"
#include "kernels/core/kernel.h"
#include "kernels/input/camera_profile_kernel.h"
#include "src/profile_files/payload_key.h"
#include "tests/platform/scratch.h"
#include "tests/src/profiles_gpu/lut_files.h"

namespace talvoren::bench {
namespace {

// A profile that bends every channel, so that no lookup lands on an identity.
test::Colour graded(const test::Colour& c) {
    return {c[0] * c[0], 0.2f + 0.6f * c[1], 1.0f - c[2]};
}

void BM_CameraProfile(benchmark::State& state) {
    static const test::TempFolder folder;
    static const bool written = [] {
        test::write_clut_file(folder / "camera.clut", test::square_lut_image(6, graded),
                              profiles::profile_payload_key());
        return true;
    }();
    (void)written;
    State settings;
    settings.input.space.type = StreamSpace::camera_type;
    settings.input.camera.profile.set_storage_dir(folder.path());
    settings.input.camera.profile.set("camera", "/camera.clut");
    const Texture source = hdr_frame(state);
    CameraProfileKernel kernel(stream(), settings, source, blank_like(source), false, "");
    if (!kernel.get_profile()) {
        state.SkipWithError("the camera profile did not load");
        return;
    }
    run_frames(state, [&] { kernel.process(); });
}

// The kernel itself on a table of exactly 33 points per axis, which no camera file holds: the
// cube made here from the same grading and bound at the profile's argument.
void BM_CameraProfileKernel33(benchmark::State& state) {
    constexpr int points = 33;
    std::vector<float> voxels;
    voxels.reserve(static_cast<std::size_t>(points) * points * points * 4);
    for (int b = 0; b < points; ++b) {
        for (int g = 0; g < points; ++g) {
            for (int r = 0; r < points; ++r) {
                const float step = 1.0f / static_cast<float>(points - 1);
                const test::Colour c = graded({r * step, g * step, b * step});
                voxels.insert(voxels.end(), {c[0], c[1], c[2], 1.0f});
            }
        }
    }
    const Texture table =
        TextureDesc{points, points, points, 4, TextureDesc::rgba32_float, TextureDesc::three_d,
                    1,      ""}
            .make(stream(), voxels.data());
    const Texture source = hdr_frame(state);
    Kernel kernel(stream(), "kernel_talvoren_camera_profile", source, blank_like(source), false,
                  "");
    kernel.setup_callback = [&](CommandEncoder& encoder) {
        encoder.set(table, CameraProfileKernel::Args::lut);
        return CommandEncoder::Size{};
    };
    run_frames(state, [&] { kernel.process(); });
}

void BM_TextureCopy(benchmark::State& state) {
    texture_copy(state);
}

BENCHMARK(BM_TextureCopy)->Apply(at_frame_sizes);
BENCHMARK(BM_CameraProfile)->Apply(at_frame_sizes);
BENCHMARK(BM_CameraProfileKernel33)->Apply(at_frame_sizes);

}  // namespace
}  // namespace talvoren::bench

BENCHMARK_MAIN();
