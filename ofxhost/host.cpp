/*
 * Implements the host that plug-ins see: its property set, the suites it hands out, the libraries
 * it opened and the messages posted to it. A plug-in reaches the suites through the fetchSuite
 * pointer in the host record. One mutex guards both the message log and the persistent messages,
 * and readers get copies, so renders on several threads can post meanwhile. ActingHost marks which
 * host is at work on the current thread.
 */
#include "ofxhost/host.h"

#include <utility>

#include "ofxhost/bundle_search.h"
#include "ofxhost/host_error.h"
#include "ofxhost/property_defaults.h"
#include "ofxhost/suites.h"

namespace ofxhost {
namespace {

thread_local Host* acting = nullptr;

const void* fetch(OfxPropertySetHandle, const char* name, int version) {
    return fetch_suite(name, version);
}

}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {
    define_host_properties(properties_, options_.name, options_.label);
    properties_.forget(options_.unknown_properties);
    // The record keeps the handle of this very property set, which is why set_options refills
    // properties_ in place.
    record_.host = properties_.handle();
    record_.fetchSuite = &fetch;
}

void Host::set_options(HostOptions options) {
    // Assigned member by member, so the parameter sets' view of the unknown properties stays
    // valid.
    options_ = std::move(options);
    PropertySet defaults;
    define_host_properties(defaults, options_.name, options_.label);
    defaults.forget(options_.unknown_properties);
    properties_.copy_from(defaults);
}

Library& Host::open(const std::filesystem::path& bundle_or_binary) {
    std::error_code error;
    std::filesystem::path binary = bundle_or_binary;
    // For a binary file the bundle is three levels up: "/p/A.bundle/Contents/Linux-x86-64/A" gives
    // "/p/A.bundle".
    std::filesystem::path bundle = bundle_or_binary.parent_path().parent_path().parent_path();
    if (std::filesystem::is_directory(bundle_or_binary, error)) {
        bundle = bundle_or_binary;
        binary = bundle_binary(bundle_or_binary);
    }
    if (!std::filesystem::is_regular_file(binary, error)) {
        throw HostError("no OpenFX binary at " + binary.string());
    }
    // Held by pointer, so references returned earlier stay valid as the list grows. If the
    // constructor throws, the list is unchanged.
    libraries_.push_back(std::make_unique<Library>(*this, binary, bundle));
    return *libraries_.back();
}

Library& Host::open_linked(const EntryPoints& entry_points, const std::filesystem::path& bundle) {
    libraries_.push_back(std::make_unique<Library>(*this, entry_points, "linked plug-ins", bundle));
    return *libraries_.back();
}

Library& Host::open_named(const std::string& bundle_name) {
    return open(find_bundle(bundle_name));
}

std::vector<Message> Host::messages() const {
    std::lock_guard lock(messages_mutex_);
    return messages_;
}

std::vector<Message> Host::messages_of(const void* effect) const {
    std::lock_guard lock(messages_mutex_);
    std::vector<Message> found;
    for (const Message& message : messages_) {
        if (message.effect == effect) {
            found.push_back(message);
        }
    }
    return found;
}

std::optional<Message> Host::persistent_message(const void* effect) const {
    std::lock_guard lock(messages_mutex_);
    const auto found = persistent_.find(effect);
    if (found == persistent_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void Host::record_message(Message message) {
    std::lock_guard lock(messages_mutex_);
    // A persistent message goes into the log as well, and replaces the effect's earlier persistent
    // one. It is copied here before the move below.
    if (message.persistent) {
        persistent_[message.effect] = message;
    }
    messages_.push_back(std::move(message));
}

void Host::clear_persistent_message(const void* effect) {
    // Only the current message goes; the log keeps its entry. An effect without one is left as it
    // is.
    std::lock_guard lock(messages_mutex_);
    persistent_.erase(effect);
}

Host* acting_host() {
    return acting;
}

// Remembering the previous host lets these objects nest. They must end in reverse order, on the
// thread that made them, for the right host to come back.
ActingHost::ActingHost(Host* host) : previous_(acting) {
    acting = host;
}

ActingHost::~ActingHost() {
    acting = previous_;
}

}  // namespace ofxhost
