#pragma once

#include <memory>
#include <string>

#include "ofxhost/host.h"
#include "ofxhost/instance.h"
#include "ofxhost/plugin.h"
#include "ofxsupport/ofx_names.h"

namespace talvoren::render {

// The plug-in bundle loaded in our host as the host "DaVinciResolve", loaded and described in
// the filter context, ready for instances.
class PluginSession {
  public:
    static constexpr const char* context = kOfxImageEffectContextFilter;

    // Throws std::runtime_error when the bundle cannot be opened or the plug-in refuses to load
    // or describe itself.
    explicit PluginSession(const std::string& bundle);
    ~PluginSession();
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    ofxhost::Host& host() { return host_; }
    ofxhost::Plugin& plugin() { return *plugin_; }
    // A new instance in the filter context; throws std::runtime_error when the plug-in refuses.
    std::unique_ptr<ofxhost::Instance> create_instance();

    // The text of the last error or persistent message the plug-in posted; empty when none.
    std::string last_plugin_error() const;

  private:
    ofxhost::Host host_;
    ofxhost::Plugin* plugin_ = nullptr;
};

}  // namespace talvoren::render
