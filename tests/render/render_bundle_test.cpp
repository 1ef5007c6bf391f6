/*
 * Renders frames through the built bundle and compares the outputs across memory kinds, precisions
 * and threads. Host memory or normal precision serves as the reference, and the other mode has to
 * match it, exactly for memory kinds and threads and within a rounding tolerance for half
 * precision. Very bright and very negative lights are checked for finite results alone. The render
 * helper reports failures as it goes, while the threaded test keeps its results and checks them
 * after joining.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "ofxhost/param_edits.h"
#include "tests/render/render_fixture.h"

namespace talvoren::test {
namespace {

using ofxhost::FrameOptions;
using ofxhost::FrameResult;
using ofxhost::ImageMemory;
using ofxhost::RgbaFrame;

class BundleRender : public ::testing::Test {
  protected:
    // A failure is recorded without ending the test, so the caller still receives the result and
    // goes on to compare it.
    FrameResult render(ofxhost::Instance& instance, const RgbaFrame& source,
                       ImageMemory memory = ImageMemory::host) {
        FrameOptions options;
        options.memory = memory;
        FrameResult result = ofxhost::render_frame(instance, source, options);
        EXPECT_FALSE(result.failed()) << result.error_text();
        return result;
    }

    // The choice stays with the instance until the next edit, so later renders use it too. A
    // failed assertion here leaves this helper and not the test that called it.
    void choose_precision(ofxhost::Instance& instance, const std::string& choice) {
        ASSERT_EQ(
            ofxhost::user_edit(session.plugin(), instance.effect(), "precisionComputation", choice),
            kOfxStatOK);
    }

    RenderSession session{BUNDLE_DIR};
};

TEST_F(BundleRender, CudaModesWithAndWithoutAStreamMatchHostMemory) {
    const auto instance = session.create_instance();
    const RgbaFrame source = night_frame(48, 36);
    const FrameResult host = render(*instance, source);
    // If the default render returned its source unchanged, the comparisons below could pass
    // without any processing having taken place.
    EXPECT_GT(max_difference(host.output, source), 0.0f) << "the default render changed nothing";
    for (ImageMemory memory : {ImageMemory::cuda_stream, ImageMemory::cuda}) {
        const FrameResult device = render(*instance, source, memory);
        EXPECT_EQ(max_difference(device.output, host.output), 0.0f)
            << (memory == ImageMemory::cuda ? "without" : "with") << " a stream";
    }
}

TEST_F(BundleRender, HalfAndNormalPrecisionAgreeWithinHalfFloatPrecision) {
    const auto instance = session.create_instance();
    const RgbaFrame source = night_frame(40, 30);
    for (ImageMemory memory : {ImageMemory::host, ImageMemory::cuda_stream}) {
        // One instance is switched back and forth, so the second pass also covers a return from
        // half to normal precision.
        choose_precision(*instance, "normal");
        const FrameResult normal = render(*instance, source, memory);
        choose_precision(*instance, "half");
        const FrameResult half = render(*instance, source, memory);
        ASSERT_EQ(half.output.pixels.size(), normal.output.pixels.size());
        for (std::size_t i = 0; i < half.output.pixels.size(); ++i) {
            // Half floats keep 11 significant bits; each half-stored step may round once, and
            // the values pass through a few of them.
            const float reference = normal.output.pixels[i];
            // The tolerance is eight roundings of 2^-11 relative to the reference, plus a small
            // absolute part for values near zero. For a reference of 0.5 that is 0.00195 + 0.0001,
            // about 0.00205; for 0 only the 0.0001 is left.
            ASSERT_NEAR(half.output.pixels[i], reference,
                        8.0f * 0x1p-11f * std::fabs(reference) + 1e-4f)
                << "pixel value " << i;
        }
    }
}

TEST_F(BundleRender, HalfPrecisionGivesNoInfinityForLightsPastTheHalfRange) {
    const auto instance = session.create_instance();
    choose_precision(*instance, "half");
    // The largest finite half float is 65504, so 70000 lies just past the range, 1e9 far past it
    // and -70000 past its negative end.
    for (const float brightness : {70000.0f, 1e9f, -70000.0f}) {
        RgbaFrame source = night_frame(40, 30);
        for (int x = 18; x < 22; ++x) {
            // Row 15 of a frame 40 pixels wide, four floats to a pixel: for x = 18 the index is
            // (15 * 40 + 18) * 4 = 2472. The light is four pixels wide and one high, and its alpha
            // keeps the value it had.
            float* pixel = &source.pixels[(static_cast<std::size_t>(15) * 40 + x) * 4];
            pixel[0] = pixel[1] = pixel[2] = brightness;
        }
        for (ImageMemory memory : {ImageMemory::host, ImageMemory::cuda_stream}) {
            const FrameResult result = render(*instance, source, memory);
            for (std::size_t i = 0; i < result.output.pixels.size(); ++i) {
                // The check rejects NaN as well, which an infinity can turn into in later
                // arithmetic, for example by subtracting it from itself.
                ASSERT_TRUE(std::isfinite(result.output.pixels[i]))
                    << "light " << brightness << ", pixel value " << i;
            }
        }
    }
}

TEST_F(BundleRender, InstancesRenderingOnSeveralThreadsMatchOneAtATime) {
    constexpr int count = 4;
    std::vector<std::unique_ptr<ofxhost::Instance>> instances;
    std::vector<RgbaFrame> sources;
    std::vector<RgbaFrame> alone;
    for (int i = 0; i < count; ++i) {
        instances.push_back(session.create_instance());
        sources.push_back(night_frame(36 + 4 * i, 28, i));
        alone.push_back(render(*instances.back(), sources.back()).output);
    }
    // One slot per thread, made before the threads start, so each thread writes its own element
    // and the vector does not grow meanwhile.
    std::vector<FrameResult> together(count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            FrameOptions options;
            // Odd instances render from device memory although their references came from host
            // memory, so this comparison also needs the memory kinds to agree.
            options.memory = i % 2 ? ImageMemory::cuda_stream : ImageMemory::host;
            for (int round = 0; round < 3; ++round) {
                // Each round replaces the slot, so the result checked after the join is that of
                // the third round.
                together[i] = ofxhost::render_frame(*instances[i], sources[i], options);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < count; ++i) {
        EXPECT_FALSE(together[i].failed()) << together[i].error_text();
        EXPECT_EQ(max_difference(together[i].output, alone[i]), 0.0f) << "instance " << i;
    }
}

}  // namespace
}  // namespace talvoren::test
