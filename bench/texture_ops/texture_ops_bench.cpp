// The whole-texture operations and the transform at the frame sizes, and the lookup-table
// conversions at 65 points per axis, each beside a pass-kernel copy of a frame of the same size
// in the same run. Flip, Rotate90 and Crop are timed twice: as called, making their texture each
// time, and as their kernel alone into a texture made once (the "_kernel" rows), which is what
// compares with the copy. The transform runs into another texture in one launch, and in place
// ("_in_place") through its temporary and the copy back. The reported time (real time,
// milliseconds) is per frame, beside the bytes its launches move and the copy rate
// (bench/support/frame_bench.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "bench/support/frames.h"
#include "bench/support/texture_copy.h"
#include "kernels/core/pass_kernel.h"
#include "kernels/transform/transform_kernel.h"
#include "src/platforms/cuda/clut_identity.h"
#include "src/platforms/cuda/clut_transform.h"
#include "src/platforms/cuda/function.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren::bench {
namespace {

void BM_TextureCopy(benchmark::State& state) {
    texture_copy(state);
}

void BM_Flip(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    run_frames(state, [&] { TextureHolder::Flip(source, 3); });
}

void BM_Rotate90(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    run_frames(state, [&] { TextureHolder::Rotate90(source, 1); });
}

void BM_Crop(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    run_frames(state, [&] { TextureHolder::Crop(source, 0.05f, 0.05f, 0.05f, 0.05f); });
}

// One kernel of the operations into a destination made once.
void kernel_alone(benchmark::State& state, const char* kernel, bool turned, int crop,
                  const std::function<void(CommandEncoder&)>& bind) {
    const Texture source = hdr_frame(state);
    TextureDesc desc = source->get_desc();
    if (turned) {
        std::swap(desc.width, desc.height);
    }
    desc.width -= 2 * crop;
    desc.height -= 2 * crop;
    const Texture destination = desc.make(stream());
    Function function(stream(), kernel, false, "");
    run_frames(state, [&] {
        function.execute([&](CommandEncoder& encoder) {
            encoder.set(source, 0);
            encoder.set(destination, 1);
            bind(encoder);
            return encoder_size_from_texture(destination);
        });
    });
}

void BM_Flip_kernel(benchmark::State& state) {
    kernel_alone(state, "kernel_flip", false, 0, [](CommandEncoder& encoder) {
        encoder.set(true, 2);
        encoder.set(true, 3);
    });
}

void BM_Rotate90_kernel(benchmark::State& state) {
    kernel_alone(state, "kernel_rotate90", true, 0,
                 [](CommandEncoder& encoder) { encoder.set(1, 2); });
}

void BM_Crop_kernel(benchmark::State& state) {
    const int cut = static_cast<int>(state.range(1) / 20);
    kernel_alone(state, "kernel_crop", false, cut, [cut](CommandEncoder& encoder) {
        encoder.set(cut, 2);
        encoder.set(cut, 3);
    });
}

void BM_Transform(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    TransformKernel kernel(stream(), {0.05f, -0.03f, 0.0f, 1.1f, 0.95f}, source, blank_like(source),
                           false, "");
    run_frames(state, [&] { kernel.process(); });
}

void BM_Transform_in_place(benchmark::State& state) {
    const Texture frame = hdr_frame(state);
    TransformKernel kernel(stream(), {0.05f, -0.03f, 0.0f, 1.1f, 0.95f}, frame, frame, false, "");
    run_frames(state, [&] { kernel.process(); });
}

// The tables, beside a copy of as many texels (65^3, as a 4225 x 65 frame).
constexpr int lut_points = 65;

// A frame of as many texels as a table: what the conversions' copy rate is taken at.
void at_table_size(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({lut_points * lut_points, lut_points})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void lut_conversion(benchmark::State& state, const CLut& source, CLut::Type target) {
    run_frames(state,
               [&] { CLutTransform(stream(), source, target, lut_points, nullptr, 0, false, ""); });
}

void BM_Lut3D_identity(benchmark::State& state) {
    run_frames(state, [&] { CLut3DIdentity(stream(), lut_points, false, ""); });
}

void BM_Lut3D_resample(benchmark::State& state) {
    const CLut3DIdentity source(stream(), 33, false, "");
    lut_conversion(state, source, CLut::lut_3d);
}

void BM_Lut3D_to_2D(benchmark::State& state) {
    const CLut3DIdentity source(stream(), lut_points, false, "");
    lut_conversion(state, source, CLut::lut_2d);
}

void BM_Lut2D_to_3D(benchmark::State& state) {
    const CLut2DIdentity source(stream(), 64, false, "");
    lut_conversion(state, source, CLut::lut_3d);
}

BENCHMARK(BM_TextureCopy)->Apply(at_frame_sizes);
BENCHMARK(BM_Flip_kernel)->Apply(at_frame_sizes);
BENCHMARK(BM_Rotate90_kernel)->Apply(at_frame_sizes);
BENCHMARK(BM_Crop_kernel)->Apply(at_frame_sizes);
BENCHMARK(BM_Flip)->Apply(at_frame_sizes);
BENCHMARK(BM_Rotate90)->Apply(at_frame_sizes);
BENCHMARK(BM_Crop)->Apply(at_frame_sizes);
BENCHMARK(BM_Transform)->Apply(at_frame_sizes);
BENCHMARK(BM_Transform_in_place)->Apply(at_frame_sizes);
BENCHMARK(BM_TextureCopy)->Apply(at_table_size);
BENCHMARK(BM_Lut3D_identity)->Apply(at_table_size);
BENCHMARK(BM_Lut3D_resample)->Apply(at_table_size);
BENCHMARK(BM_Lut3D_to_2D)->Apply(at_table_size);
BENCHMARK(BM_Lut2D_to_3D)->Apply(at_table_size);

}  // namespace
}  // namespace talvoren::bench

BENCHMARK_MAIN();
