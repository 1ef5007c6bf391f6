#include "tests/ofx/test_plugin/test_entries.h"

#include <memory>
#include <string>

#include "assets/plugin_options.h"
#include "kernels/damage/patch_params.h"
#include "kernels/grain/grain_seeds.h"
#include "ofx/factory.h"
#include "ofx/interaction.h"
#include "ofx/plugin_identity.h"
#include "ofxsupport/plugin_registry.h"
#include "ofxsupport/render_arguments.h"

// The test bundle's own entries. The plug-in list is the shipped one (ofx/plugin_ids.cpp): these
// entries find its factory and instances, they make none.

namespace {

using talvoren::ofx::Interaction;
using talvoren::ofx::TalvorenBloomCuda_x86_64::v7::Factory;

// The factory's unique id is its identifier followed by its version.
Factory* factory() {
    namespace plugin = talvoren::ofx;
    const std::string uid = std::string(plugin::plugin_identifier) + "." +
                            std::to_string(plugin::version_major) + "." +
                            std::to_string(plugin::version_minor);
    return dynamic_cast<Factory*>(OFX::Private::find_factory(uid));
}

Interaction* interaction(void* instance) {
    return dynamic_cast<Interaction*>(static_cast<OFX::ImageEffect*>(instance));
}

}  // namespace

extern "C" {

// No exception may leave these C entries.

__attribute__((visibility("default"))) bool TalvorenTestSetFeatures(std::uint32_t features,
                                                                    std::uint32_t second_features) {
    try {
        Factory* found = factory();
        if (!found) {
            return false;
        }
        found->set_features(features, second_features);
        return true;
    } catch (...) {
        return false;
    }
}

__attribute__((visibility("default"))) talvoren::State* TalvorenTestCurrentState(void* instance) {
    Interaction* effect = interaction(instance);
    return effect ? &effect->current_state : nullptr;
}

__attribute__((visibility("default"))) talvoren::State* TalvorenTestPreviousState(void* instance) {
    Interaction* effect = interaction(instance);
    return effect ? &effect->previous_state : nullptr;
}

__attribute__((visibility("default"))) bool TalvorenTestRefreshState(void* instance, double time) {
    Interaction* effect = interaction(instance);
    if (!effect) {
        return false;
    }
    try {
        OFX::RenderArguments args;
        args.time = time;
        effect->refresh_state(args);
        return true;
    } catch (...) {
        return false;
    }
}

__attribute__((visibility("default"))) bool TalvorenTestSetAppsFolder(void* instance,
                                                                      const char* folder) {
    Interaction* effect = interaction(instance);
    if (!effect || !folder) {
        return false;
    }
    try {
        effect->set_apps_folder(folder);
        return true;
    } catch (...) {
        return false;
    }
}

__attribute__((visibility("default"))) void TalvorenTestSetInputFlag(bool value) {
    talvoren::plugin_options::set_input_flag(value);
}

__attribute__((visibility("default"))) void TalvorenTestSeedThread(bool own,
                                                                   std::uint32_t grain_seed,
                                                                   std::uint64_t patch_seed,
                                                                   std::uint64_t count_seed) {
    thread_local std::unique_ptr<talvoren::GrainSeeds::ThreadSeeds> grain;
    thread_local std::unique_ptr<talvoren::ThreadPatchEngines> damage;
    damage.reset();
    grain.reset();
    if (own) {
        grain = std::make_unique<talvoren::GrainSeeds::ThreadSeeds>(grain_seed);
        damage = std::make_unique<talvoren::ThreadPatchEngines>(patch_seed, count_seed);
    }
}

}  // extern "C"
