/*
 * Opens a plug-in binary, or takes entry points already linked in, and builds a Plugin for each
 * image-effect record found. Both constructors end in list_plugins, which offers the host first
 * and then walks the records. Failures throw HostError and leave no half-filled list behind.
 * Plugin objects are always dropped before the binary's handle is closed.
 */
#include "ofxhost/library.h"

#include <dlfcn.h>

#include <cstring>

#include "ofxhost/host.h"
#include "ofxhost/host_error.h"
#include "ofxsupport/ofx_names.h"

namespace ofxhost {
namespace {

// A missing symbol comes back as null; list_plugins decides which ones are required.
template <class FunctionT>
FunctionT find_entry(void* handle, const char* name) {
    return reinterpret_cast<FunctionT>(dlsym(handle, name));
}

}  // namespace

Library::Library(Host& host, const std::filesystem::path& binary,
                 const std::filesystem::path& bundle)
    : binary_(binary) {
    // Binaries stay mapped until the process ends: plug-ins keep process-wide objects (their
    // factories among them) that they expect to outlive every host call.
    handle_ = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        // Read once, because dlerror clears its message when called.
        const char* reason = dlerror();
        throw HostError("cannot load " + binary.string() + ": " + (reason ? reason : "unknown"));
    }
    try {
        EntryPoints entry_points;
        entry_points.count_plugins =
            find_entry<OfxGetNumberOfPluginsFunction>(handle_, "OfxGetNumberOfPlugins");
        entry_points.get_plugin = find_entry<OfxGetPluginFunction>(handle_, "OfxGetPlugin");
        entry_points.set_host = find_entry<OfxSetHostFunction>(handle_, "OfxSetHost");
        list_plugins(host, entry_points, bundle);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the handle is
        // closed here.
        dlclose(handle_);
        throw;
    }
}

Library::Library(Host& host, const EntryPoints& entry_points, const std::string& name,
                 const std::filesystem::path& bundle)
    : binary_(name) {
    list_plugins(host, entry_points, bundle);
}

void Library::list_plugins(Host& host, const EntryPoints& entry_points,
                           const std::filesystem::path& bundle) {
    const std::string name = binary_.string();
    if (!entry_points.count_plugins || !entry_points.get_plugin) {
        throw HostError(name + " lacks the entry points OfxGetNumberOfPlugins and OfxGetPlugin");
    }
    // Makes this host the acting one while the binary's functions run, so calls they make back
    // into the suites find it.
    ActingHost acting(&host);
    // The host is offered before the plug-ins are counted, and a refusal ends the listing.
    if (entry_points.set_host) {
        const OfxStatus status = entry_points.set_host(host.record());
        if (status != kOfxStatOK) {
            throw HostError(name + " refused the host in OfxSetHost with status " +
                            std::to_string(status));
        }
    }
    const int count = entry_points.count_plugins();
    if (count < 0) {
        throw HostError(name + " reports " + std::to_string(count) + " plug-ins");
    }
    try {
        for (int nth = 0; nth < count; ++nth) {
            OfxPlugin* record = entry_points.get_plugin(nth);
            // Checked before the strcmp below, which needs a non-null string.
            if (!record || !record->pluginApi || !record->pluginIdentifier || !record->mainEntry) {
                throw HostError(name + " lists a malformed plug-in record at index " +
                                std::to_string(nth));
            }
            if (std::strcmp(record->pluginApi, kOfxImageEffectPluginApi) != 0 ||
                record->apiVersion != kOfxImageEffectPluginApiVersion) {
                // Skipped without an error: of three records where the second belongs to another
                // API, plugins_ gets two.
                continue;
            }
            if (record->setHost) {
                record->setHost(host.record());
            }
            plugins_.push_back(std::make_unique<Plugin>(host, *record, bundle.string()));
        }
    } catch (...) {
        // Members would otherwise be destroyed only after the loading constructor's handler had
        // closed the binary.
        plugins_.clear();
        throw;
    }
}

Library::~Library() {
    plugins_.clear();
    // Null when the plug-ins were linked in, so there is nothing to close.
    if (handle_) {
        dlclose(handle_);
    }
}

// A linear search, so the first of two equal identifiers wins. The reference is valid as long as
// this Library lives.
Plugin& Library::plugin(const std::string& identifier) {
    for (const auto& plugin : plugins_) {
        if (plugin->identifier() == identifier) {
            return *plugin;
        }
    }
    throw HostError(binary_.string() + " lists no plug-in " + identifier);
}

}  // namespace ofxhost
