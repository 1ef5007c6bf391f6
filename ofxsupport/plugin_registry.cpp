#include "ofxsupport/plugin_registry.h"

#include <vector>

#include "ofxsupport/host_suites.h"
#include "ofxsupport/ofx_names.h"

namespace OFX::Private {
namespace {

struct Registry {
    PluginFactoryArray factories;
    std::vector<OfxPlugin> records;
};

void set_host_entry(OfxHost* host) {
    set_host(host);
}

Registry build_registry() {
    Registry registry;
    try {
        Plugin::getPluginIDs(registry.factories);
    } catch (...) {
        // The entry points are C functions: nothing may escape them. A plug-in whose list
        // cannot be built offers no plug-in.
        registry.factories.clear();
    }
    for (PluginFactory* factory : registry.factories) {
        registry.records.push_back(
            OfxPlugin{kOfxImageEffectPluginApi, kOfxImageEffectPluginApiVersion,
                      factory->getID().c_str(), factory->getMajorVersion(),
                      factory->getMinorVersion(), &set_host_entry, factory->getMainEntry()});
    }
    return registry;
}

// Never destroyed: the host may hold a record, and the factories live until the process ends.
Registry& registry() {
    static Registry* const instance = new Registry(build_registry());
    return *instance;
}

}  // namespace

int plugin_count() {
    return static_cast<int>(registry().records.size());
}

OfxPlugin* plugin_at(int nth) {
    std::vector<OfxPlugin>& records = registry().records;
    if (nth < 0 || static_cast<std::size_t>(nth) >= records.size()) {
        return nullptr;
    }
    return &records[static_cast<std::size_t>(nth)];
}

PluginFactory* find_factory(const std::string& uid) {
    for (PluginFactory* factory : registry().factories) {
        if (factory->getUID() == uid) {
            return factory;
        }
    }
    return nullptr;
}

}  // namespace OFX::Private
