// The film-damage kernels on a frame, beside the pass kernel copying a frame of the same size in
// the same run: one launch of the six-patch kernel with six 128 x 128 patches at their own size,
// turned and warped a little, and the film-damage kernel with every type at its most. The reported
// time (real time, milliseconds) is per frame, beside the bytes its launches move and a same-size
// frame's copy rate (bench/support/frame_bench.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "bench/support/frames.h"
#include "bench/support/texture_copy.h"
#include "kernels/core/kernel.h"
#include "kernels/damage/film_damage_kernel.h"
#include "kernels/damage/patch_params.h"
#include "kernels/transform/warp_kernel.h"
#include "src/platforms/cuda/memory_holder.h"
#include "states/state.h"

namespace talvoren::bench {
namespace {

// A soft speck, 128 x 128.
Texture speck() {
    constexpr int size = 128;
    std::vector<float> texels(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size - 0.5f;
            const float dy = (y + 0.5f) / size - 0.5f;
            const float v = std::exp(-(dx * dx + dy * dy) * 40.0f);
            float* texel = &texels[(static_cast<std::size_t>(y) * size + x) * 4];
            texel[0] = v;
            texel[1] = 0.9f * v;
            texel[2] = 0.8f * v;
            texel[3] = 1.0f;
        }
    }
    return TextureDesc{size, size, 1, 4, TextureDesc::rgba32_float, TextureDesc::two_d, 1, ""}.make(
        stream(), texels.data());
}

void BM_Patch06(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const Texture destination = blank_like(source);
    const Texture patch = speck();
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const Texture mask =
        TextureDesc{1, 1, 1, 4, TextureDesc::rgba32_float, TextureDesc::two_d, 1, ""}.make(stream(),
                                                                                           white);
    std::array<PatchParams, 6> records;
    std::vector<std::shared_ptr<MemoryHolder>> buffers;
    for (std::size_t k = 0; k < records.size(); ++k) {
        PatchParams& record = records[k];
        record.position = {0.12f + 0.15f * static_cast<float>(k),
                           0.3f + 0.08f * static_cast<float>(k)};
        record.scale = {1.0f, 1.0f};
        record.resolution = 1.0f;
        record.rotation = 0.4f * static_cast<float>(k);
        record.opacity = 0.9f;
        record.chromaticity = 1.0f;
        record.negative = k % 2;  // every other one
        WarpMatrix matrix;
        warp_transform_matrix(
            WarpOffsets{{-0.1f, -0.2f, -0.15f, -0.2f, -0.25f, -0.1f, -0.2f, -0.2f}}, true, matrix);
        std::copy(matrix.m.begin(), matrix.m.end(), record.warp);
        buffers.push_back(MemoryHolder::Make(stream(), &record, sizeof record, 0));
    }
    Kernel kernel(stream(), "kernel_talvoren_patch06_overlay", source, destination, false, "");
    kernel.setup_callback = [&](CommandEncoder& encoder) {
        for (std::size_t k = 0; k < records.size(); ++k) {
            encoder.set(patch, 2 + 2 * k);
            encoder.set(buffers[k], 3 + 2 * k);
        }
        encoder.set(mask, 14);
        return CommandEncoder::Size{};
    };
    run_frames(state, [&] { kernel.process(); });
}

// Every damage type at amount 128, frozen so that each frame draws the same patches (their
// textures decoded before the timing), no jitter: 64 passes of six over the frame.
void BM_FilmDamageKernel(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    State damage;
    damage.film_damage.enabled = true;
    damage.film_damage.amount_jitter = false;
    damage.film_damage.freeze = true;
    for (states::PatchState type : damage.film_damage.get_damage_types()) {
        type.amount.value = 128.0f;
        damage.film_damage.set_damage_type(type);
    }
    FilmDamageKernel kernel(stream(), damage, source, blank_like(source), false, "");
    run_frames(state, [&] { kernel.process(); });
}

void BM_TextureCopy(benchmark::State& state) {
    texture_copy(state);
}

BENCHMARK(BM_TextureCopy)->Apply(at_frame_sizes);
BENCHMARK(BM_Patch06)->Apply(at_frame_sizes);
BENCHMARK(BM_FilmDamageKernel)->Apply(at_frame_sizes);

}  // namespace
}  // namespace talvoren::bench

BENCHMARK_MAIN();
