/*
 * Renders from several threads and checks how many renders the test plug-in saw running together.
 * Two tests set an upper limit, for plug-ins that are unsafe or safe per instance. The third
 * checks the opposite, that permitted renders do overlap, since a host that serialised everything
 * would pass the first two.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "ofxhost/frame_render.h"
#include "ofxhost/instance.h"
#include "tests/ofxhost/render_safety_plugin.h"

// Renders take the lock the plug-in's declared render thread safety asks for.

namespace talvoren::test {
namespace {

using ofxhost::Instance;
using ofxhost::render_frame;
using ofxhost::RgbaFrame;

constexpr int renders_per_thread = 25;

class RenderThreadSafety : public ::testing::Test {
  protected:
    // Renders `renders` frames on each thread, thread t through instances[t % count].
    void render_from_threads(std::vector<std::unique_ptr<Instance>>& instances, int thread_count,
                             int renders) {
        std::vector<std::thread> threads;
        for (int t = 0; t < thread_count; ++t) {
            // With six threads and three instances, threads 0 and 3 share instance 0. The
            // reference stays valid in the thread because the function joins before it returns.
            Instance& instance = *instances[static_cast<std::size_t>(t) % instances.size()];
            threads.emplace_back([&instance, renders] {
                const RgbaFrame source(8, 6, 0.25f);
                for (int i = 0; i < renders; ++i) {
                    EXPECT_EQ(render_frame(instance, source).status, kOfxStatOK);
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

    std::vector<std::unique_ptr<Instance>> instances_of(SafetyPlugin plugin, int count) {
        std::vector<std::unique_ptr<Instance>> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(bundle.create_instance(plugin));
        }
        return made;
    }

    // As a fixture member it outlives the instances, which are locals of the test bodies.
    RenderSafetyBundle bundle;
};

TEST_F(RenderThreadSafety, AnUnsafePluginRendersOneFrameAtATimeOverAllItsInstances) {
    auto instances = instances_of(unsafe, 3);
    render_from_threads(instances, 6, renders_per_thread);
    // 6 threads * 25 renders = 150; the count shows that no render was skipped.
    EXPECT_EQ(bundle.renders_done(unsafe), 6 * renders_per_thread);
    EXPECT_EQ(bundle.most_running(unsafe), 1);
}

TEST_F(RenderThreadSafety, AnInstanceSafePluginRendersOneFrameAtATimePerInstance) {
    auto instances = instances_of(instance_safe, 2);
    // Three threads compete for each of the two instances, so the limit per instance is really put
    // to the test.
    render_from_threads(instances, 6, renders_per_thread);
    EXPECT_EQ(bundle.renders_done(instance_safe), 6 * renders_per_thread);
    EXPECT_EQ(bundle.most_running_in_instance(instance_safe), 1);
}

// Each render waits for a second one to start: a host that locked too much would keep them
// apart.
TEST_F(RenderThreadSafety, WhatThePluginAllowsRunsAtOnce) {
    struct Case {
        SafetyPlugin plugin;
        int instances;
    };
    // A plug-in that is safe per instance needs two instances to overlap, while a fully safe one
    // must manage it on a single instance.
    const Case cases[] = {{instance_safe, 2}, {fully_safe, 1}};
    for (const Case& c : cases) {
        bundle.reset();
        bundle.wait_for_company(2);
        auto instances = instances_of(c.plugin, c.instances);
        // Two threads with one render each, so each render has exactly one partner to wait for.
        render_from_threads(instances, 2, 1);
        EXPECT_EQ(bundle.most_running(c.plugin), 2) << safety_plugin_ids[c.plugin];
    }
}

}  // namespace
}  // namespace talvoren::test
