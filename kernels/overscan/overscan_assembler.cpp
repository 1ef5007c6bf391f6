/*
 * Joins the gate cache to the assemble kernel. A call to assemble() gives the cache its definition
 * and settings, takes a fitted gate and then two strips, and runs one pass with the numbers from
 * make_params(). The order matters, because the strips are fitted to the gate's side crops and the
 * params need the second strip's width.
 */
#include "kernels/overscan/overscan_assembler.h"

#include "kernels/overscan/gates_cache.h"

namespace talvoren {

OverscanAssembler::OverscanAssembler(const Texture& source,
                                     std::shared_ptr<const OverscanBundleDefinition> definition,
                                     const states::Overscan& overscan)
    : source_(source), definition_(std::move(definition)), overscan_(overscan) {}

OverscanAssembleParams OverscanAssembler::make_params(const OverscanBundleDefinition& definition,
                                                      const states::Overscan& overscan,
                                                      std::uint64_t frame_width,
                                                      std::uint64_t second_strip_width) {
    OverscanAssembleParams params;
    // A strip 192 wide in a frame of 1920 starts at 1 - 0.1 = 0.9. The frame width must not be
    // zero.
    params.floats[OverscanAssembleParams::second_strip_start] =
        1.0f - static_cast<float>(second_strip_width) / static_cast<float>(frame_width);
    // Mode 2 hides both strips through their opacity alone; assemble() still needs both textures.
    const float visibility = overscan.perforation_mode == 2 ? 0.0f : 1.0f;
    bool first = definition.perforations_negative.first_side;
    bool second = definition.perforations_negative.second_side;
    if (overscan.flip) {
        // The sides change places; a format with neither side draws both when flipped.
        if (first != second) {
            std::swap(first, second);
        } else {
            first = second = true;
        }
    }
    params.floats[OverscanAssembleParams::first_strip_opacity] = first ? visibility : 0.0f;
    params.floats[OverscanAssembleParams::second_strip_opacity] = second ? visibility : 0.0f;
    params.floats[OverscanAssembleParams::exposure] =
        overscan.exposure + definition.exposure_offset;
    return params;
}

std::shared_ptr<OverscanAssembler::GateLayer> OverscanAssembler::assemble() {
    if (!source_ || !definition_) {
        return nullptr;
    }
    const void* queue = source_->get_command_queue();
    const std::shared_ptr<impl::gates_cache> cache = gates_cache_instance();
    // The cache is shared and holds one definition and one state, so both are set before any
    // texture is requested.
    cache->set_definition(definition_);
    cache->set_state(overscan_);
    const std::shared_ptr<OverscanSplit> split =
        cache->get_gate_texture(queue, source_->get_desc(), false);
    if (!split || !split->left || !split->right) {
        return nullptr;
    }
    // The strips are fitted by height, unlike the gate. Each side makes its own request, so the
    // two can show different images.
    const std::shared_ptr<PerfSplit> first =
        cache->get_perforation_texture(queue, split->left->get_desc(), true);
    const std::shared_ptr<PerfSplit> second =
        cache->get_perforation_texture(queue, split->right->get_desc(), true);
    if (!first || !second || !first->texture || !second->texture) {
        return nullptr;
    }
    // The width is that of the fitted gate, not of the source, since the strip lies in the gate's
    // frame.
    const OverscanAssembleParams params =
        make_params(*definition_, overscan_, split->frame_desc.width, second->texture->get_width());
    const Texture frame = TextureHolder::Make(queue, split->frame_desc);
    // The new frame serves as both source and destination. The pass is not waited for, so it may
    // still be running when the layer is returned.
    OverscanAssembleKernel kernel(queue, frame, frame, split->left, split->right, split->top,
                                  split->bottom, first->texture, second->texture, params, false,
                                  "");
    kernel.process();
    return std::make_shared<GateLayer>(GateLayer{frame, kernel.get_gate_mask()});
}

}  // namespace talvoren
