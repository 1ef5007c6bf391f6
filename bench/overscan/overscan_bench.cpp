// The film gate with the default Overscan record switched on (Super 35mm, neat normal, negative
// perforations), beside the pass kernel copying a frame of the same size in the same run. The
// OverscanKernel benchmark is warm: before the timing the gate cache holds, at that frame size,
// the static gate's image and every negative strip (the strips change from frame to frame; each
// is built once).
// The per-pixel kernels run on the cache's pieces and the assembled layer of that frame size.
// GateCacheMiss rebuilds the cache every frame: decoding, fitting and splitting one gate and two
// strips. The reported time (real time, milliseconds) is per frame, beside the bytes its
// launches move and a same-size frame's copy rate (bench/support/frame_bench.h).
#include <benchmark/benchmark.h>

#include "assets/gate_repository.h"
#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "bench/support/frames.h"
#include "bench/support/texture_copy.h"
#include "kernels/overscan/gates_cache.h"
#include "kernels/overscan/overscan_assembler.h"
#include "kernels/overscan/overscan_kernel.h"
#include "kernels/overscan/overscan_overlay_kernel.h"
#include "kernels/overscan/viewport_overlay_kernel.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren::bench {
namespace {

State gate_state() {
    State state = default_state();
    state.overscan.enabled = true;
    return state;
}

// The gate layer of a frame of the source's size, as the overscan kernel's assembler makes it.
std::shared_ptr<OverscanAssembler::GateLayer> layer_for(const Texture& source) {
    const State state = gate_state();
    return OverscanAssembler(source, find_gate_definition(state.overscan.id), state.overscan)
        .assemble();
}

void BM_OverscanKernel(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const State gate = gate_state();
    OverscanKernel kernel(stream(), gate, source, blank_like(source), false, "");
    // Every gate and strip image of the sets in the cache, for this frame size alone, before the
    // timing starts: the picks are random, and a pick not yet made would decode in a timed frame.
    const auto definition = find_gate_definition(gate.overscan.id);
    const std::pair<std::size_t, std::size_t> whole{
        gate.overscan.static_gate
            ? 1
            : definition->find_variant(gate.overscan.gate_shape_id).images->size(),
        definition->perforations_negative.images->size()};
    const auto cache = gates_cache_instance();
    cache->reset();
    for (int frame = 0; frame < 200 && cache->cached_counts() != whole; ++frame) {
        kernel.process();
    }
    if (cache->cached_counts() != whole) {
        state.SkipWithError("the gate cache did not take every image of the sets");
        return;
    }
    run_frames(state, [&] { kernel.process(); });
}

void BM_OverscanAssemble(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const State gate = gate_state();
    const auto cache = gates_cache_instance();
    cache->set_definition(find_gate_definition(gate.overscan.id));
    cache->set_state(gate.overscan);
    const auto split = cache->get_gate_texture(stream(), source->get_desc(), false);
    const auto first = cache->get_perforation_texture(stream(), split->left->get_desc(), true);
    const auto second = cache->get_perforation_texture(stream(), split->right->get_desc(), true);
    const Texture frame = TextureHolder::Make(stream(), split->frame_desc);
    OverscanAssembleKernel kernel(
        stream(), frame, frame, split->left, split->right, split->top, split->bottom,
        first->texture, second->texture,
        OverscanAssembler::make_params(*find_gate_definition(gate.overscan.id), gate.overscan,
                                       split->frame_desc.width, second->texture->get_width()),
        false, "");
    run_frames(state, [&] { kernel.process(); });
}

void BM_OverscanOverlay(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const auto layer = layer_for(source);
    OverscanOverlayKernel kernel(stream(), source, blank_like(source), layer->frame,
                                 {1.0f, false, false}, false, "");
    run_frames(state, [&] { kernel.process(); });
}

void BM_ViewportOverlay(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    ViewportOverlayKernel kernel(stream(), source, blank_like(source), source, {0.0f, 0.0f}, false,
                                 "");
    run_frames(state, [&] { kernel.process(); });
}

void BM_GateCacheMiss(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    run_frames(state, [&] {
        gates_cache_instance()->reset();
        layer_for(source);
    });
}

void BM_TextureCopy(benchmark::State& state) {
    texture_copy(state);
}

BENCHMARK(BM_TextureCopy)->Apply(at_frame_sizes);
BENCHMARK(BM_OverscanKernel)->Apply(at_frame_sizes);
BENCHMARK(BM_OverscanAssemble)->Apply(at_frame_sizes);
BENCHMARK(BM_OverscanOverlay)->Apply(at_frame_sizes);
BENCHMARK(BM_ViewportOverlay)->Apply(at_frame_sizes);
BENCHMARK(BM_GateCacheMiss)->Apply(at_frame_sizes);

}  // namespace
}  // namespace talvoren::bench

BENCHMARK_MAIN();
