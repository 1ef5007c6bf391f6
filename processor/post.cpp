/*
 * Builds the steps that follow the main look and switches them per frame. The constructor adds
 * kernels in running order, since the list position alone decides when a step runs, and gives most
 * of them null textures because the chain supplies both at run time. Members stay null for kernels
 * that were not built, and the other methods test for that. All steps start enabled, so update()
 * has to run before the `enabled` flags take effect.
 */
#include "processor/post.h"

#include "kernels/input/stream_transform.h"
#include "kernels/post/clipping_colors_kernel.h"
#include "kernels/post/false_colors_kernel.h"
#include "kernels/post/gate_weave_kernel.h"
#include "kernels/post/output_blend_kernel.h"
#include "states/state.h"

namespace talvoren::processor {

namespace {

// Stream transforms convert into the working space with direction 1 and back with direction 0.
constexpr int into_working_space = 1;
constexpr int out_of_working_space = 0;

}  // namespace

Post::Post(const void* command_queue, const State& state, const Texture& source,
           const Texture& unprocessed_source, const Texture& destination, bool,
           bool wait_until_completed, const std::string& library_path)
    : Filter(command_queue, source, destination, wait_until_completed, library_path),
      wait_flag(wait_until_completed),
      library_path(library_path) {
    name = "Post Filter";
    const states::Output& output = state.output;
    if (output.available) {
        // Besides the chain's current frame this kernel needs the unprocessed one, which
        // set_unprocessed_source() can replace later.
        output_blend = std::make_shared<OutputBlendKernel>(
            command_queue, state, unprocessed_source, nullptr, nullptr, wait_flag, library_path);
        add(output_blend, true, true);
    }
    if (state.gate_weave.available) {
        gate_weave_kernel = std::make_shared<GateWeaveKernel>(command_queue, state, nullptr,
                                                              nullptr, wait_flag, library_path);
        add(gate_weave_kernel, true, false);
    }
    // Only the two views need the working space, so without them no transforms are built and the
    // chain ends here.
    if (!output.false_colors.available && !output.clipping_colors.available) {
        return;
    }
    if (state.input.camera.available || state.input.available) {
        // Both transforms get the same stream space and differ only in direction, so the second
        // leads back to where the first began.
        const auto transform = [&](int direction) {
            return std::make_shared<StreamTransform>(command_queue, nullptr, nullptr,
                                                     state.input.space, direction, 1.0f, wait_flag,
                                                     library_path);
        };
        input_transform = transform(into_working_space);
        add(input_transform, true, true);
        // Created with its partner but added after the views, because it has to be the last step.
        output_transform = transform(out_of_working_space);
    }
    if (output.false_colors.available) {
        false_colors_kernel = std::make_shared<FalseColorsKernel>(command_queue, source, nullptr,
                                                                  wait_flag, library_path);
        add(false_colors_kernel, true, false);
    }
    if (output.clipping_colors.available) {
        clipping_colors_kernel = std::make_shared<ClippingColorsKernel>(
            command_queue, source, nullptr, wait_flag, library_path);
        add(clipping_colors_kernel, true, true);
    }
    if (output_transform) {
        add(output_transform, true, true);
    }
}

Post::~Post() {
    // These calls drop only the references held here; the chain has its own, which keep the
    // kernels alive until it is released.
    gate_weave_kernel.reset();
    output_blend.reset();
    clipping_colors_kernel.reset();
    false_colors_kernel.reset();
    output_transform.reset();
    input_transform.reset();
}

void Post::update(const State& state) {
    // The blend has no switch here: once built it stays enabled, and the State sets how it acts.
    if (output_blend) {
        output_blend->update(state);
    }
    if (gate_weave_kernel) {
        set_enabled(gate_weave_kernel, state.gate_weave.enabled);
    }
    const states::Output& output = state.output;
    // Collects whether at least one view is on. With false colours off and clipping on, it ends up
    // true and the transforms run; with both off the frame skips the round trip.
    bool view_on = false;
    if (false_colors_kernel) {
        false_colors_kernel->set_options({output.false_colors.scale_enabled});
        set_enabled(false_colors_kernel, output.false_colors.enabled);
        view_on = output.false_colors.enabled;
    }
    if (clipping_colors_kernel) {
        clipping_colors_kernel->set_options(
            {output.clipping_colors.low, output.clipping_colors.high});
        set_enabled(clipping_colors_kernel, output.clipping_colors.enabled);
        view_on = view_on || output.clipping_colors.enabled;
    }
    // Both views read the working space: the transforms run while either view does.
    if (input_transform) {
        // Testing one pointer covers both, as the constructor creates the transforms together.
        set_enabled(input_transform, view_on);
        set_enabled(output_transform, view_on);
    }
}

void Post::set_unprocessed_source(const Texture& texture) {
    if (output_blend) {
        output_blend->set_input(texture);
    }
}

}  // namespace talvoren::processor
