#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ofxhost/library.h"
#include "ofxhost/message.h"
#include "ofxhost/property_set.h"
#include "ofxsupport/ofx_core.h"

// Our OpenFX host. A Host opens plug-in binaries, hands them its suites and records the
// messages they post. Everything it opens lives as long as the Host.
//
// Use, for a caller that renders frames (see instance.h and frame_render.h for the rest):
//
//     ofxhost::Host host;                                   // the host "DaVinciResolve"
//     ofxhost::Plugin& plugin = host.open(bundle_folder).plugin("com.talvoren.bloom.v7");
//     plugin.load(); plugin.describe(); plugin.describe_in_context(kOfxImageEffectContextFilter);
//     ofxhost::CreatedInstance created = plugin.create_instance(kOfxImageEffectContextFilter);
//     ofxhost::FrameResult result = ofxhost::render_frame(*created.instance, source_frame);
//     for (const ofxhost::Message& message : result.messages) { ... }
//
// Messages: every message a plug-in posts through the message suite during one of its actions
// is recorded with the handle it named (the effect instance for instance messages). A
// persistent message also stays the effect's current one until the plug-in clears it.

namespace ofxhost {

struct HostOptions {
    std::string name = "DaVinciResolve";
    std::string label = "DaVinciResolve";
    // Properties this host does not know, as an older host would not: plug-ins that set them
    // get kOfxStatErrUnknown.
    std::set<std::string> unknown_properties;
    // Told of every action just before the plug-in runs it, on the thread that sends it:
    // instances that render at once call it from several threads. in_args may be null.
    std::function<void(const char* action, const void* handle, const PropertySet* in_args)>
        observe_action;
    // Whether the host draws a handle of its own for 2D double parameters, as their descriptors
    // report in OfxParamPropHasHostOverlayHandle.
    bool host_overlay_handles = false;
};

class Host {
  public:
    explicit Host(HostOptions options = {});
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const HostOptions& options() const { return options_; }
    // Replaces the options while no action runs, after load too. The host's own properties
    // start again from them; what the plug-in reads from then on sees them, while what it read
    // before (the host's name, at load) and what was described stays. Later descriptors and
    // parameters leave out the new unknown properties.
    void set_options(HostOptions options);
    PropertySet& properties() { return properties_; }
    OfxHost* record() { return &record_; }

    // Opens a bundle folder (its Contents/Linux-x86-64 binary) or a binary file, calls its
    // OfxSetHost when present and lists its plug-ins. Throws HostError when there is no such
    // bundle or binary, it cannot be loaded, or it lacks the entry points.
    Library& open(const std::filesystem::path& bundle_or_binary);
    // Finds the bundle by its folder name on the plug-in search path (see find_bundle), then
    // opens it.
    Library& open_named(const std::string& bundle_name);
    // Lists the plug-ins of entry points linked into the running program, as if loaded from
    // the bundle folder given (their OfxPluginPropFilePath).
    Library& open_linked(const EntryPoints& entry_points, const std::filesystem::path& bundle);

    // Every message recorded, in the order posted.
    std::vector<Message> messages() const;
    // The messages about one effect (an OfxImageEffectHandle), in the order posted.
    std::vector<Message> messages_of(const void* effect) const;
    // The effect's persistent message, until the plug-in clears it.
    std::optional<Message> persistent_message(const void* effect) const;
    void record_message(Message message);
    void clear_persistent_message(const void* effect);

  private:
    HostOptions options_;
    PropertySet properties_;
    OfxHost record_;
    mutable std::mutex messages_mutex_;
    std::vector<Message> messages_;
    std::map<const void*, Message> persistent_;
    std::vector<std::unique_ptr<Library>> libraries_;
};

// The host running an action on this thread (threads spawned through the multi-thread suite
// inherit it); null outside actions.
Host* acting_host();

// Makes a host the acting host of this thread for its lifetime.
class ActingHost {
  public:
    explicit ActingHost(Host* host);
    ~ActingHost();
    ActingHost(const ActingHost&) = delete;
    ActingHost& operator=(const ActingHost&) = delete;

  private:
    Host* previous_;
};

}  // namespace ofxhost
