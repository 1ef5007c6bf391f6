#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ofxhost/library.h"
#include "ofxhost/property_set.h"
#include "ofxsupport/ofx_core.h"

// Our OpenFX host. A Host opens plug-in binaries, hands them its suites and records the
// messages they post. Everything it opens lives as long as the Host.

namespace ofxhost {

struct HostOptions {
    std::string name = "DaVinciResolve";
    std::string label = "DaVinciResolve";
    // Properties this host does not know, as an older host would not: plug-ins that set them
    // get kOfxStatErrUnknown.
    std::set<std::string> unknown_properties;
};

struct Message {
    std::string type;
    std::string id;
    std::string text;
    // Sent with setPersistentMessage.
    bool persistent = false;
};

class Host {
  public:
    explicit Host(HostOptions options = {});
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const HostOptions& options() const { return options_; }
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

    std::vector<Message> messages() const;
    void record_message(Message message);

  private:
    HostOptions options_;
    PropertySet properties_;
    OfxHost record_;
    mutable std::mutex messages_mutex_;
    std::vector<Message> messages_;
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
