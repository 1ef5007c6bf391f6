/*
 * Renders a serial reference frame for each setup, then repeats the same renders from several
 * threads and counts the frames that differ in any pixel value. One test gives each thread an
 * instance of its own, the other lets two threads share one instance with different sources.
 * Everything the threads read is built before they start, each thread counts in its own slot, and
 * the counts are checked after the joins.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ofxhost/param_edits.h"
#include "tests/render/render_fixture.h"

// Instances of the built bundle rendering at once from many threads give, bit for bit, the
// frames they give one at a time.

namespace talvoren::test {
namespace {

using ofxhost::FrameOptions;
using ofxhost::FrameResult;
using ofxhost::ImageMemory;
using ofxhost::RgbaFrame;

constexpr int instance_count = 8;
constexpr int rounds = 30;
constexpr ImageMemory memories[] = {ImageMemory::host, ImageMemory::cuda_stream, ImageMemory::cuda};

// One instance's settings, its frame and how its images are handed over.
struct InstanceSetup {
    double impact;
    double diffusion;
    double saturation;
    const char* precision;
    RgbaFrame source;
    FrameOptions options;
};

// Spreads the instances over memory kinds, frame sizes and precisions. Instance 4, for example,
// gets cuda_stream, impact 61, diffusion 60, saturation 68, normal precision and a 28 x 20 frame.
// Memory and size depend on i % 3 and precision on i % 2, so instances 0 and 6 share those and
// differ in the bloom values and the frame's third argument. Up to the last instance, 7, the three
// bloom values stay between 20 and 100.
InstanceSetup setup_of(int i) {
    FrameOptions options;
    options.memory = memories[i % 3];
    return {25.0 + 9.0 * i,
            20.0 + 10.0 * i,
            100.0 - 8.0 * i,
            i % 2 ? "half" : "normal",
            night_frame(24 + 4 * (i % 3), 20 + 2 * (i % 2), i),
            options};
}

class ConcurrentRender : public ::testing::Test {
  protected:
    std::unique_ptr<ofxhost::Instance> configured_instance(const InstanceSetup& setup) {
        auto instance = session.create_instance();
        edit(*instance, "bloomProfileSelector", std::string("custom"));
        edit(*instance, "bloomImpact", std::vector<double>{setup.impact});
        edit(*instance, "bloomDiffusionDepth", std::vector<double>{setup.diffusion});
        edit(*instance, "bloomSaturation", std::vector<double>{setup.saturation});
        edit(*instance, "precisionComputation", std::string(setup.precision));
        return instance;
    }

    void edit(ofxhost::Instance& instance, const std::string& name, ofxhost::ParamData value) {
        EXPECT_EQ(ofxhost::user_edit(session.plugin(), instance.effect(), name, std::move(value)),
                  kOfxStatOK)
            << name;
    }

    // Also runs on the worker threads. The check is a non-fatal one, so a failed render is
    // recorded and its output still goes back to be compared.
    static RgbaFrame rendered(ofxhost::Instance& instance, const InstanceSetup& setup) {
        const FrameResult result = ofxhost::render_frame(instance, setup.source, setup.options);
        EXPECT_FALSE(result.failed()) << result.error_text();
        return result.output;
    }

    // Declared in the fixture, so it outlives the instances, which are locals of the test bodies.
    RenderSession session{BUNDLE_DIR};
};

TEST_F(ConcurrentRender, EightInstancesOnEightThreadsGiveTheirSerialFrames) {
    std::vector<InstanceSetup> setups;
    std::vector<std::unique_ptr<ofxhost::Instance>> instances;
    std::vector<RgbaFrame> serial;
    for (int i = 0; i < instance_count; ++i) {
        setups.push_back(setup_of(i));
        instances.push_back(configured_instance(setups.back()));
        // The reference is taken while no other render is running; the threads start after this
        // loop has ended.
        serial.push_back(rendered(*instances.back(), setups.back()));
    }
    // The settings reach the frames: no two instances render alike.
    for (int i = 1; i < instance_count; ++i) {
        EXPECT_NE(serial[i].pixels, serial[i - 1].pixels) << "instances " << i - 1 << ", " << i;
    }

    // Sized in full before any thread starts, so the slots do not move and each thread can
    // increment its own without a lock.
    std::vector<int> differing(instance_count, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < instance_count; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < rounds; ++round) {
                if (rendered(*instances[i], setups[i]).pixels != serial[i].pixels) {
                    ++differing[i];
                }
            }
        });
    }
    // Joining makes the threads' counts visible here and keeps the captured locals alive for as
    // long as the threads use them.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < instance_count; ++i) {
        EXPECT_EQ(differing[i], 0) << "instance " << i << " of " << rounds << " rounds";
    }
}

TEST_F(ConcurrentRender, TwoThreadsOnOneInstanceEachGetTheirOwnFrame) {
    const InstanceSetup first = setup_of(2);
    InstanceSetup second = setup_of(2);
    // Same size as the first source but with other content, so a mix-up between the two threads
    // would show in the pixels and not in the frame size.
    second.source = night_frame(first.source.width, first.source.height, 7);
    const auto instance = configured_instance(first);
    const RgbaFrame serial[] = {rendered(*instance, first), rendered(*instance, second)};
    // With equal references, a thread that received the other's frame would go unnoticed, so the
    // test stops here.
    ASSERT_NE(serial[0].pixels, serial[1].pixels);

    int differing[] = {0, 0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            // Both threads call render on the same instance 60 times with no lock between them, so
            // the calls can overlap.
            for (int round = 0; round < 2 * rounds; ++round) {
                if (rendered(*instance, t == 0 ? first : second).pixels != serial[t].pixels) {
                    ++differing[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(differing[0], 0);
    EXPECT_EQ(differing[1], 0);
}

}  // namespace
}  // namespace talvoren::test
