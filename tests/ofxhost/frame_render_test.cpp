/*
 * Compares frames rendered from two threads at once on one instance with the same frames rendered
 * one by one, for each thread safety the test plug-in offers. Every source frame is distinct and
 * its output and message can be computed, so a result handed to the wrong caller is recognised.
 * Further tests check that a render leaves the clips' own images in place and that a new frame is
 * filled exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ofxhost/frame_render.h"
#include "ofxhost/lent_images.h"
#include "tests/ofxhost/render_safety_plugin.h"

// Renders of one instance from several threads each get their own frame, whatever the plug-in's
// render thread safety lets overlap.

namespace talvoren::test {
namespace {

using ofxhost::FrameResult;
using ofxhost::lent_image_count;
using ofxhost::render_frame;
using ofxhost::rgba_float_image;
using ofxhost::RgbaFrame;

// Two threads with four frames each over 20 rounds make 160 concurrent renders per plug-in.
constexpr int thread_count = 2;
constexpr int frames_per_thread = 4;
constexpr int rounds = 20;

// A frame no other frame of the test equals.
RgbaFrame numbered_frame(int number) {
    RgbaFrame frame(13, 7);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        // The fraction is at most 96 / 128 = 0.75, so frame 3 lies within 3 to 3.75 and can't meet
        // frame 4. The values are multiples of 1/128, which a float holds exactly, as it does 2 *
        // source + 1, so outputs can be compared with ==.
        frame.pixels[i] = static_cast<float>(number) + static_cast<float>(i % 97) / 128.0f;
    }
    return frame;
}

// What the plug-in computes: 2 * source + 1.
RgbaFrame expected_output(const RgbaFrame& source) {
    RgbaFrame expected(source.width, source.height);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        expected.pixels[i] = 2.0f * source.pixels[i] + 1.0f;
    }
    return expected;
}

std::string expected_message(const RgbaFrame& source) {
    char text[64];
    // The first sample of frame n is n itself, so frame 3 gives "source starts at 3".
    std::snprintf(text, sizeof text, "source starts at %g", static_cast<double>(source.pixels[0]));
    return text;
}

TEST(FrameRender, TwoThreadsOnOneInstanceGetTheFramesSerialRendersGive) {
    RenderSafetyBundle bundle;
    for (SafetyPlugin plugin : {unsafe, instance_safe, fully_safe}) {
        SCOPED_TRACE(safety_plugin_ids[plugin]);
        auto instance = bundle.create_instance(plugin);
        std::vector<RgbaFrame> sources;
        std::vector<RgbaFrame> serial;
        for (int n = 0; n < thread_count * frames_per_thread; ++n) {
            sources.push_back(numbered_frame(n));
            serial.push_back(render_frame(*instance, sources.back()).output);
            // Checks the serial frames against the formula first: they are the reference for the
            // threads.
            ASSERT_EQ(serial.back().pixels, expected_output(sources.back()).pixels);
        }

        std::vector<std::thread> threads;
        std::vector<int> wrong(thread_count, 0);
        for (int t = 0; t < thread_count; ++t) {
            threads.emplace_back([&, t] {
                for (int round = 0; round < rounds; ++round) {
                    for (int f = 0; f < frames_per_thread; ++f) {
                        // Each thread has frames of its own: thread 1 at f = 2 uses frame 1 * 4 +
                        // 2 = 6. A frame or message that belongs to the other thread can't match.
                        const std::size_t n = static_cast<std::size_t>(t * frames_per_thread + f);
                        const FrameResult result = render_frame(*instance, sources[n]);
                        // Asking for exactly one message also catches one that strayed in from a
                        // render running at the same time.
                        const bool right = result.status == kOfxStatOK &&
                                           result.output.pixels == serial[n].pixels &&
                                           result.messages.size() == 1 &&
                                           result.messages[0].text == expected_message(sources[n]);
                        wrong[static_cast<std::size_t>(t)] += right ? 0 : 1;
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (int t = 0; t < thread_count; ++t) {
            EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
        }
        // The images lent to the clips for the renders must all have been taken back, or they
        // would pile up on the instance.
        EXPECT_EQ(lent_image_count(instance->clip("Source")), 0u);
        EXPECT_EQ(lent_image_count(instance->clip("Output")), 0u);
    }
}

// The clip gets an image that differs from the rendered source in size and content, so the output
// tells which of the two the render read.
TEST(FrameRender, LeavesTheClipsOwnImagesAlone) {
    RenderSafetyBundle bundle;
    auto instance = bundle.create_instance(fully_safe);
    RgbaFrame own(3, 2, 5.0f);
    instance->set_clip_image("Source", rgba_float_image(own.pixels.data(), own.width, own.height));
    const RgbaFrame source = numbered_frame(1);
    EXPECT_EQ(render_frame(*instance, source).output.pixels, expected_output(source).pixels);
    ASSERT_TRUE(instance->clip("Source").image.has_value());
    // Compares addresses: the clip must still refer to this very buffer, not to an equal copy.
    EXPECT_EQ(instance->clip("Source").image->data, own.pixels.data());
    EXPECT_FALSE(instance->clip("Output").image.has_value());
}

// A frame made with a value holds it in every sample, bit for bit, in storage a frame of other
// values just gave back: small frames come from the heap, large ones as fresh pages.
TEST(RgbaFrame, StartsAsTheValueItIsMadeWith) {
    // At 16 bytes a pixel the small frame takes 1456 bytes and the large one 16 MiB.
    const std::pair<int, int> extents[] = {{13, 7}, {1024, 1024}};
    for (const auto& [width, height] : extents) {
        // 0.0f and -0.0f are equal under ==, so the samples are compared with memcmp, which sees
        // the sign bit.
        for (const float value : {0.0f, -0.0f, 2.5f}) {
            { const RgbaFrame earlier(width, height, -7.0f); }
            const RgbaFrame frame(width, height, value);
            ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(width) * height * 4);
            EXPECT_TRUE(std::all_of(
                frame.pixels.begin(), frame.pixels.end(),
                [&](float sample) { return std::memcmp(&sample, &value, sizeof value) == 0; }))
                << width << "x" << height << " of " << value;
        }
    }
}

}  // namespace
}  // namespace talvoren::test
