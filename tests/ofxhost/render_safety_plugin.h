#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ofxhost/host.h"
#include "ofxhost/host_error.h"
#include "ofxhost/instance.h"
#include "ofxhost/plugin.h"
#include "ofxsupport/ofx_names.h"

// The three plug-ins of render_safety_plugin.c, loaded and described in the filter context, and
// the counters the binary keeps of the renders it saw.

namespace talvoren::test {

// In the binary's order.
enum SafetyPlugin { unsafe = 0, instance_safe = 1, fully_safe = 2 };

inline constexpr const char* safety_plugin_ids[] = {"test.safety.unsafe", "test.safety.instance",
                                                    "test.safety.fully"};

class RenderSafetyBundle {
  public:
    RenderSafetyBundle() {
        ofxhost::Library& library = host_.open(RENDER_SAFETY_BUNDLE);
        for (int plugin = 0; plugin < 3; ++plugin) {
            ofxhost::Plugin& opened = library.plugin(safety_plugin_ids[plugin]);
            EXPECT_EQ(opened.load(), kOfxStatOK);
            EXPECT_EQ(opened.describe(), kOfxStatOK);
            EXPECT_EQ(opened.describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
            plugins_[plugin] = &opened;
        }
        binary_ = dlopen(RENDER_SAFETY_BUNDLE "/Contents/Linux-x86-64/RenderSafety.ofx",
                         RTLD_NOW | RTLD_NOLOAD);
        if (!binary_) {
            throw ofxhost::HostError("the render safety plug-in is not loaded");
        }
        reset();
    }
    ~RenderSafetyBundle() { dlclose(binary_); }
    RenderSafetyBundle(const RenderSafetyBundle&) = delete;
    RenderSafetyBundle& operator=(const RenderSafetyBundle&) = delete;

    ofxhost::Host& host() { return host_; }
    std::unique_ptr<ofxhost::Instance> create_instance(SafetyPlugin plugin) {
        ofxhost::CreatedInstance created =
            plugins_[plugin]->create_instance(kOfxImageEffectContextFilter);
        EXPECT_EQ(created.status, kOfxStatOK);
        return std::move(created.instance);
    }

    // The most renders of the plug-in seen running at once, over all its instances and within
    // one instance, and the renders it finished.
    int most_running(SafetyPlugin plugin) { return call<int(int)>("safety_most_running")(plugin); }
    int most_running_in_instance(SafetyPlugin plugin) {
        return call<int(int)>("safety_most_running_in_instance")(plugin);
    }
    int renders_done(SafetyPlugin plugin) { return call<int(int)>("safety_renders_done")(plugin); }
    // Every render then waits, a few seconds at most, until that many renders of its plug-in
    // run at once.
    void wait_for_company(int renders) { call<void(int)>("safety_wait_for_company")(renders); }
    void reset() { call<void()>("safety_reset")(); }

  private:
    template <class Function>
    Function* call(const char* name) {
        auto* found = reinterpret_cast<Function*>(dlsym(binary_, name));
        if (!found) {
            throw ofxhost::HostError(std::string("the render safety plug-in lacks ") + name);
        }
        return found;
    }

    ofxhost::Host host_;
    ofxhost::Plugin* plugins_[3] = {};
    void* binary_ = nullptr;
};

}  // namespace talvoren::test
