/*
 * Runs the Post chain and the Film wrapper on small 24 by 16 frames and checks two things: which
 * kernels are launched in which order, and which pixels reach the destination. Every test starts
 * from a State whose available flags are switched off, then turns on what it needs. The fixture's
 * render builds the chain, updates it from the state, clears the launch record and processes, so
 * the record read afterwards holds only what came after the clear. The chain tests compare that
 * record with an expected list, and the pixel tests compare the destination with the ramp used as
 * source.
 */
#include "processor/post.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "processor/film.h"
#include "states/state.h"
#include "tests/processor/chain_fixture.h"

namespace talvoren::processor {
namespace {

using test::launched;
using test::make_texture;
using test::Pixels;
using test::read;

constexpr std::uint64_t kWidth = 24;
constexpr std::uint64_t kHeight = 16;

const std::string kBlend = "kernel_talvoren_output_blend";
const std::string kWeave = "kernel_gate_weave";
const std::string kTransform = "kernel_stream_transform_ext";
const std::string kFalseColor = "kernel_falseColor";
const std::string kClipping = "kernel_clipping_colors";

// Every Post record unavailable, the input section too.
State nothing_available() {
    State state;
    state.input.available = false;
    state.input.camera.available = false;
    state.output.available = false;
    state.gate_weave.available = false;
    state.output.false_colors.available = false;
    state.output.clipping_colors.available = false;
    return state;
}

// Narrows the launch record to the five kernels above. Order and repeats survive the filter, which
// lets a case expect the transform once before and once after a view. Launches under other names,
// such as any helper kernel, are dropped and cannot fail a case.
std::vector<std::string> post_steps() {
    std::vector<std::string> names = launched();
    const std::vector<std::string> of_interest{kBlend, kWeave, kTransform, kFalseColor, kClipping};
    std::erase_if(names, [&](const std::string& name) {
        return std::find(of_interest.begin(), of_interest.end(), name) == of_interest.end();
    });
    return names;
}

class PostTest : public test::ChainTest {
  protected:
    // The same texture is passed as both source arguments. The launch record is cleared after
    // construction and update and before process, so kernels launched while textures and the chain
    // are set up do not count as chain steps.
    Pixels render(const State& state) {
        const Texture source = make_texture(kWidth, kHeight, test::ramp(kWidth, kHeight));
        const Texture destination = make_texture(kWidth, kHeight);
        Post post(test::chain_queue(), state, source, source, destination, false, false, "");
        post.update(state);
        cudacpu::testing::clear_launches();
        post.process();
        return read(destination);
    }
};

// One row of the table: prepare edits a fresh all-unavailable State, and steps lists the kernels
// expected from it, in launch order.
struct Case {
    const char* label;
    // A plain function pointer suffices because the lambdas in the table capture nothing.
    void (*prepare)(State&);
    std::vector<std::string> steps;
};

TEST_F(PostTest, TheAvailableAndEnabledFlagsShapeTheChain) {
    const Case cases[] = {
        {"nothing available", [](State&) {}, {}},
        {"output blend always runs", [](State& s) { s.output.available = true; }, {kBlend}},
        {"gate weave when enabled",
         [](State& s) {
             s.gate_weave.available = true;
             s.gate_weave.enabled = true;
         },
         {kWeave}},
        {"views without the input section: no transforms",
         [](State& s) {
             s.output.false_colors.available = true;
             s.output.false_colors.enabled = true;
             s.output.clipping_colors.available = true;
             s.output.clipping_colors.enabled = true;
         },
         {kFalseColor, kClipping}},
        {"false colours on, clipping off: between the transforms",
         [](State& s) {
             s.input.available = true;
             s.output.false_colors.available = true;
             s.output.false_colors.enabled = true;
             s.output.false_colors.scale_enabled = false;
             s.output.clipping_colors.available = true;
         },
         {kTransform, kFalseColor, kTransform}},
        {"both views off: no transforms",
         [](State& s) {
             s.input.available = true;
             s.output.false_colors.available = true;
             s.output.clipping_colors.available = true;
         },
         {}},
        {"clipping on: between the transforms",
         [](State& s) {
             s.input.available = true;
             s.output.clipping_colors.available = true;
             s.output.clipping_colors.enabled = true;
         },
         {kTransform, kClipping, kTransform}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Built anew for each row, so flags set by one row cannot leak into the next.
        State state = nothing_available();
        c.prepare(state);
        // The returned pixels are ignored; the call is made for the launch record it leaves
        // behind.
        render(state);
        EXPECT_EQ(post_steps(), c.steps);
    }
}

// An empty chain must still fill the destination. The comparison is exact, so the frame has to
// arrive without any rounding or conversion.
TEST_F(PostTest, WithNothingAvailableTheSourceIsCopied) {
    EXPECT_EQ(render(nothing_available()), test::ramp(kWidth, kHeight));
}

TEST_F(PostTest, FilmSetSourceReachesTheBlend) {
    State state;
    state.enabled = true;
    state.input.available = false;
    state.bloom_options.available = false;
    state.output.available = true;
    // With the blend as the only available step, opacity decides how much of the processed frame
    // shows. At 0 the output depends on the unprocessed source alone, which makes a stale source
    // visible.
    state.output.opacity.value = 0.0f;
    state.gate_weave.available = false;
    state.output.false_colors.available = false;
    state.output.clipping_colors.available = false;
    const Pixels unprocessed = test::ramp(kWidth, kHeight);
    const Texture first = make_texture(kWidth, kHeight);
    const Texture source = make_texture(kWidth, kHeight, unprocessed);
    const Texture destination = make_texture(kWidth, kHeight);
    // Film is constructed on a texture made without pixels, and the ramp is handed over only
    // through set_source. If the blend kept the constructor's texture, the destination would not
    // match the ramp.
    auto film = std::make_shared<Film>(test::chain_queue(), state, false, first);
    film->set_source(source);
    film->set_destination(destination);
    film->process();
    // Opacity 0 gives the unprocessed frame: the one set last.
    EXPECT_EQ(read(destination), unprocessed);
}

}  // namespace
}  // namespace talvoren::processor
