#pragma once

#include <cstdint>
#include <string>

#include "ofx/plugin_identity.h"
#include "ofxhost/host.h"
#include "ofxhost/instance.h"
#include "ofxhost/param_set.h"
#include "ofxhost/plugin.h"
#include "tests/ofx/test_plugin/test_entries.h"

// The test bundle in our host: the shipped plug-in's own plug-in list, factory and instance,
// built with the tests only, with the feature masks a test picks. A test runs the plug-in's
// actions through plugin() as it would for the shipped bundle, and in between picks the masks,
// gives the instance parameters no describe defines, and reads or changes the instance's
// States:
//
//     ofxhost::Host host;
//     TestBundle bundle(host);
//     bundle.plugin().load();
//     bundle.set_features(0x1805);           // the vignette's bit as well
//     bundle.plugin().describe();
//     bundle.plugin().describe_in_context(kOfxImageEffectContextFilter);
//     bundle.define_param(kOfxImageEffectContextFilter, kOfxParamTypePushButton, "exportButton");
//     auto created = bundle.plugin().create_instance(kOfxImageEffectContextFilter);
//     const talvoren::State& state = bundle.render_state(*created.instance, 0.0);
//
// The plug-in reads its kernel module and presets from the fixed bundle root, as the shipped
// bundle does: the test bundle holds its binary only.
class TestBundle {
  public:
    // Opens the test bundle and gives its factory the shipped masks, 0x805 and 0x800; throws
    // ofxhost::HostError when it cannot be opened and std::runtime_error when it lacks its test
    // entries. The factory is one for the process: TestBundles of several hosts share it.
    explicit TestBundle(ofxhost::Host& host);

    // The one plug-in, "com.talvoren.bloom.v7".
    ofxhost::Plugin& plugin() { return *plugin_; }

    // The masks the factory describes with and creates instances with from now on. Takes
    // effect at the next describe-in-context and create-instance; throws std::runtime_error
    // when the plug-in refuses them.
    void set_features(std::uint32_t features,
                      std::uint32_t second_features = talvoren::ofx::plugin_second_features);

    // Defines a parameter in the context the plug-in was described in, as a host that carries
    // parameters beyond the described ones does; instances created after it have it. Its
    // properties start at our host's defaults. Throws std::runtime_error when the name is taken
    // or the type unknown.
    ofxhost::Param& define_param(const std::string& context, const std::string& type,
                                 const std::string& name);

    // The instance's States, between its actions.
    talvoren::State& current_state(ofxhost::Instance& instance);
    talvoren::State& previous_state(ofxhost::Instance& instance);
    // The State a render at `time` works on: refreshes the instance's States as its render does
    // and returns the current one. Throws std::runtime_error when the refresh fails.
    talvoren::State& render_state(ofxhost::Instance& instance, double time);
    // Runs the instance's sibling tools from `folder` instead of the bundle's apps folder.
    // Throws std::runtime_error when the instance is not one of the test bundle.
    void set_apps_folder(ofxhost::Instance& instance, const std::string& folder);
    // Lets the input colour-space lists of instances created from now on offer the camera
    // source; the plug-in's load clears it.
    void set_input_flag(bool value);
    // The grain and film damage of the calling thread's renders drawn from seeds of its own
    // (TalvorenTestSeedThread), so that its frames repeat while other threads render too.
    void seed_thread(std::uint32_t grain_seed, std::uint64_t patch_seed, std::uint64_t count_seed);
    void unseed_thread();

  private:
    ofxhost::Plugin* plugin_;
    decltype(&TalvorenTestSetFeatures) set_features_;
    decltype(&TalvorenTestCurrentState) current_state_;
    decltype(&TalvorenTestPreviousState) previous_state_;
    decltype(&TalvorenTestRefreshState) refresh_state_;
    decltype(&TalvorenTestSetAppsFolder) set_apps_folder_;
    decltype(&TalvorenTestSetInputFlag) set_input_flag_;
    decltype(&TalvorenTestSeedThread) seed_thread_;
};
