/*
 * Gives a test C functions that reach into the loaded plug-in: one finds the factory by its id to
 * change its masks, others turn an instance pointer into the plug-in's own effect class to hand
 * out its States, refresh them or change its tools folder. Lookups that fail come back as null and
 * turn into a false or null answer. Thread seeding stands apart: it keeps a locked table of seed
 * pairs, one at most per thread.
 */
#include "tests/ofx/test_plugin/test_entries.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
    // The parts are joined by dots, so identifier "a.b" at version 7.4 gives "a.b.7.4". It has to
    // match the registered id exactly for the lookup to succeed.
    const std::string uid = std::string(plugin::plugin_identifier) + "." +
                            std::to_string(plugin::version_major) + "." +
                            std::to_string(plugin::version_minor);
    // The cast also gives null for a factory of another class, so callers need one check only.
    return dynamic_cast<Factory*>(OFX::Private::find_factory(uid));
}

// The pointer must have been an OFX::ImageEffect* when it became void*, as the static_cast cannot
// check it. The dynamic_cast then finds the Interaction part, and a null pointer stays null
// through both.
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
    // Points into the instance: the caller does not own it and must not use it once the instance
    // is destroyed.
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
        // Only the time is set; the other arguments keep the values they are constructed with.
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
    // Each thread's pair, made and released on that thread (not in thread-local storage, which
    // the thread sanitizer does not follow in a loaded module).
    struct Seeded {
        Seeded(std::uint32_t grain_seed, std::uint64_t patch_seed, std::uint64_t count_seed)
            : grain(grain_seed), damage(patch_seed, count_seed) {}
        talvoren::GrainSeeds::ThreadSeeds grain;
        talvoren::ThreadPatchEngines damage;
    };
    // The mutex guards the map only. Pairs are built and destroyed outside it, so threads do not
    // wait for each other's engines.
    static std::mutex mutex;
    static std::map<std::thread::id, std::unique_ptr<Seeded>> seeded;
    std::unique_ptr<Seeded> previous;
    {
        const std::lock_guard lock(mutex);
        // For a thread without a pair, operator[] adds an empty entry, the move yields null and
        // the erase takes the entry out again.
        previous = std::move(seeded[std::this_thread::get_id()]);
        seeded.erase(std::this_thread::get_id());
    }
    // The old pair is gone before a new one is made, so a thread never has two at once, even when
    // it seeds twice in a row.
    previous.reset();
    if (own) {
        auto made = std::make_unique<Seeded>(grain_seed, patch_seed, count_seed);
        const std::lock_guard lock(mutex);
        seeded[std::this_thread::get_id()] = std::move(made);
    }
}

}  // extern "C"
