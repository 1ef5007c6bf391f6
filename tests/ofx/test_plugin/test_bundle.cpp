#include "tests/ofx/test_plugin/test_bundle.h"

#include <dlfcn.h>

#include <stdexcept>

#include "ofxsupport/ofx_names.h"

namespace {

void* instance_data(ofxhost::Instance& instance) {
    return instance.effect().properties().get_pointer(kOfxPropInstanceData);
}

template <class Entry>
Entry find_entry(void* binary, const char* name) {
    auto* entry = reinterpret_cast<Entry>(dlsym(binary, name));
    if (!entry) {
        throw std::runtime_error(std::string("the test bundle lacks ") + name);
    }
    return entry;
}

talvoren::State& existing(talvoren::State* state) {
    if (!state) {
        throw std::runtime_error("not an instance of the test bundle");
    }
    return *state;
}

}  // namespace

TestBundle::TestBundle(ofxhost::Host& host) {
    ofxhost::Library& library = host.open(TEST_BUNDLE_DIR);
    plugin_ = &library.plugin(talvoren::ofx::plugin_identifier);
    // The host has loaded the binary: this only finds it, and leaves it loaded.
    void* binary = dlopen(library.binary_path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!binary) {
        throw std::runtime_error("the test bundle is not loaded: " + std::string(dlerror()));
    }
    set_features_ = find_entry<decltype(set_features_)>(binary, "TalvorenTestSetFeatures");
    current_state_ = find_entry<decltype(current_state_)>(binary, "TalvorenTestCurrentState");
    previous_state_ = find_entry<decltype(previous_state_)>(binary, "TalvorenTestPreviousState");
    refresh_state_ = find_entry<decltype(refresh_state_)>(binary, "TalvorenTestRefreshState");
    set_apps_folder_ = find_entry<decltype(set_apps_folder_)>(binary, "TalvorenTestSetAppsFolder");
    set_input_flag_ = find_entry<decltype(set_input_flag_)>(binary, "TalvorenTestSetInputFlag");
    seed_thread_ = find_entry<decltype(seed_thread_)>(binary, "TalvorenTestSeedThread");
    dlclose(binary);
    // The factory lives as long as the process: a mask an earlier test picked would stay.
    set_features(talvoren::ofx::plugin_features, talvoren::ofx::plugin_second_features);
}

void TestBundle::set_input_flag(bool value) {
    set_input_flag_(value);
}

void TestBundle::seed_thread(std::uint32_t grain_seed, std::uint64_t patch_seed,
                             std::uint64_t count_seed) {
    seed_thread_(true, grain_seed, patch_seed, count_seed);
}

void TestBundle::unseed_thread() {
    seed_thread_(false, 0, 0, 0);
}

void TestBundle::set_features(std::uint32_t features, std::uint32_t second_features) {
    if (!set_features_(features, second_features)) {
        throw std::runtime_error("the test bundle refused the feature masks");
    }
}

ofxhost::Param& TestBundle::define_param(const std::string& context, const std::string& type,
                                         const std::string& name) {
    ofxhost::Param* param = nullptr;
    const OfxStatus status =
        plugin_->context_descriptor(context).params().define(type, name, param);
    if (status != kOfxStatOK) {
        throw std::runtime_error("cannot define " + name + ": status " + std::to_string(status));
    }
    return *param;
}

talvoren::State& TestBundle::current_state(ofxhost::Instance& instance) {
    return existing(current_state_(instance_data(instance)));
}

talvoren::State& TestBundle::previous_state(ofxhost::Instance& instance) {
    return existing(previous_state_(instance_data(instance)));
}

void TestBundle::set_apps_folder(ofxhost::Instance& instance, const std::string& folder) {
    if (!set_apps_folder_(instance_data(instance), folder.c_str())) {
        throw std::runtime_error("not an instance of the test bundle");
    }
}

talvoren::State& TestBundle::render_state(ofxhost::Instance& instance, double time) {
    if (!refresh_state_(instance_data(instance), time)) {
        throw std::runtime_error("the instance could not refresh its State");
    }
    return current_state(instance);
}
