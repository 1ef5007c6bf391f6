#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ofx/memory_warning.h"
#include "ofx/plugin.h"
#include "ofx/processor.h"
#include "ofxhost/clip_image.h"
#include "ofxsupport/ofx_image_names.h"
#include "ofxsupport/ofx_names.h"
#include "platform/bundle_paths.h"
#include "processor/film.h"
#include "processor/thumbnail_state.h"
#include "src/platforms/cuda/gpu_device_cache.h"
#include "src/platforms/cuda/texture_holder.h"
#include "tests/ofxhost/linked_entry_points.h"
#include "tests/render/render_fixture.h"

// The plug-in linked into this program, so a test can reach an instance's State and run the
// frame pipeline itself on the same input.

namespace talvoren::test {
namespace {

using ofx::TalvorenBloomCuda_x86_64::v7::Plugin;
using ofxhost::RgbaFrame;

// The frame pipeline run directly on a stream of the device cache.
RgbaFrame run_pipeline(const RgbaFrame& source, const State& state) {
    const void* queue = lend_round_robin_command_queue();
    EXPECT_NE(queue, nullptr);
    TextureDesc desc;
    desc.width = static_cast<std::uint64_t>(source.width);
    desc.height = static_cast<std::uint64_t>(source.height);
    desc.pixel_format =
        state.input.precision_half ? TextureDesc::rgba16_float : TextureDesc::rgba32_float;
    const Texture from = TextureHolder::Make(queue, desc, source.pixels.data(), false);
    const Texture to = desc.make(queue);
    {
        auto film = std::make_shared<processor::Film>(queue, state, false);
        film->set_source(from);
        film->set_destination(to);
        film->process();
    }
    RgbaFrame result(source.width, source.height);
    EXPECT_FALSE(to->get_contents(result.pixels.data(), result.pixels.size() * sizeof(float)));
    gpu_device_cache_instance().return_command_queue(queue);
    return result;
}

class LinkedRender : public ::testing::Test {
  protected:
    Plugin& plugin_of(ofxhost::Instance& instance) {
        auto* effect = static_cast<OFX::ImageEffect*>(
            instance.effect().properties().get_pointer(kOfxPropInstanceData));
        auto* plugin = dynamic_cast<Plugin*>(effect);
        EXPECT_NE(plugin, nullptr);
        return *plugin;
    }

    RenderSession session{linked_entry_points(), TALVOREN_BUNDLE_ROOT};
    std::unique_ptr<ofxhost::Instance> instance = session.create_instance();
    Plugin& plugin = plugin_of(*instance);
    RgbaFrame source = night_frame(40, 30);
};

TEST_F(LinkedRender, TheInstanceOffersTheInputAndBloomSectionsOnly) {
    const State& state = plugin.current_state;
    EXPECT_TRUE(state.input.available);
    EXPECT_TRUE(state.input.enabled);
    EXPECT_FALSE(state.input.camera.available);
    EXPECT_TRUE(state.input.ca_reduction.available);
    EXPECT_TRUE(state.bloom_options.available);
    const std::pair<const char*, bool> others[] = {
        {"film", state.film.available},
        {"film compression", state.film_compression.available},
        {"expand", state.expand.available},
        {"print", state.print_options.available},
        {"grain", state.grain_options.available},
        {"halation", state.halation_options.available},
        {"vignette", state.vignette_options.available},
        {"film breath", state.film_breath.available},
        {"gate weave", state.gate_weave.available},
        {"film damage", state.film_damage.available},
        {"overscan", state.overscan.available},
        {"output", state.output.available},
        {"blur", state.blur.available},
        {"color checker", state.color_checker.available},
    };
    for (const auto& [section, available] : others) {
        EXPECT_FALSE(available) << section;
    }
}

TEST_F(LinkedRender, ADefaultRenderMatchesTheFramePipeline) {
    const ofxhost::FrameResult result = ofxhost::render_frame(*instance, source);
    ASSERT_FALSE(result.failed()) << result.error_text();
    EXPECT_EQ(max_difference(result.output, run_pipeline(source, plugin.current_state)), 0.0f);
}

TEST_F(LinkedRender, WithTheMasterSwitchOffTheSourceIsCopiedExactly) {
    for (bool half : {false, true}) {
        State state = plugin.current_state;
        state.enabled = false;
        state.bloom_options.enabled = true;
        // Half storage would round the copy; the switch must give the exact source.
        state.input.precision_half = half;
        RgbaFrame output(source.width, source.height, -1.0f);
        instance->set_clip_image(
            "Source", ofxhost::rgba_float_image(source.pixels.data(), source.width, source.height));
        instance->set_clip_image(
            "Output", ofxhost::rgba_float_image(output.pixels.data(), source.width, source.height));
        OFX::RenderArguments args;
        args.renderWindow = {0, 0, source.width, source.height};
        ofx::Processor processor(plugin, state);
        processor.setup(plugin.fetchClip("Source"), plugin.fetchClip("Output"), args);
        processor.process();
        if (half) {
            EXPECT_LT(max_difference(output, source), 0.01f);
        } else {
            EXPECT_EQ(max_difference(output, source), 0.0f);
        }
    }
}

TEST_F(LinkedRender, AThumbnailRendersWithoutTheFilmLookAndKeepsTheInstanceState) {
    instance->clip("Source").properties.define_int(kOfxImageClipPropThumbnail, 1);
    const ofxhost::FrameResult result = ofxhost::render_frame(*instance, source);
    ASSERT_FALSE(result.failed()) << result.error_text();
    const State kept = plugin.current_state;
    State thumbnail = kept;
    processor::disable_for_thumbnail(thumbnail);
    EXPECT_EQ(max_difference(result.output, run_pipeline(source, thumbnail)), 0.0f);
    EXPECT_EQ(plugin.current_state.bloom_options.enabled, kept.bloom_options.enabled);
}

TEST(MemoryWarning, AtMostOneWarningInSixSeconds) {
    // Far from the clock, so no render of this process shares the window.
    constexpr std::int64_t start = 4'000'000'000;
    EXPECT_TRUE(ofx::claim_memory_warning(start));
    EXPECT_FALSE(ofx::claim_memory_warning(start + 5));
    EXPECT_TRUE(ofx::claim_memory_warning(start + 6));
    EXPECT_FALSE(ofx::claim_memory_warning(start + 6));
    EXPECT_TRUE(ofx::claim_memory_warning(start + 13));
}

}  // namespace
}  // namespace talvoren::test
