#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ofxhost/effect.h"
#include "ofxhost/instance.h"
#include "ofxsupport/ofx_core.h"

namespace ofxhost {

class Host;

struct CreatedInstance {
    OfxStatus status;
    // Set only when create-instance answered kOfxStatOK.
    std::unique_ptr<Instance> instance;
};

// The host's side of one listed plug-in: runs its actions and keeps what they described. Each
// action returns the plug-in's status; calls made out of order throw HostError.
class Plugin {
  public:
    Plugin(Host& host, const OfxPlugin& record, std::string bundle_path);
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const std::string& identifier() const { return identifier_; }
    unsigned int version_major() const { return record_.pluginVersionMajor; }
    unsigned int version_minor() const { return record_.pluginVersionMinor; }

    // Any action, as the host would send it; the caller owns the handles. Values the plug-in
    // set on an instance during the action are reported to it afterwards (param_edits.h).
    OfxStatus call_action(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                          OfxPropertySetHandle outArgs);

    OfxStatus load();
    OfxStatus unload();
    // Describes into a fresh descriptor that replaces the previous one; throws HostError unless
    // the last load succeeded and no unload followed.
    OfxStatus describe();
    // Describes into a fresh context descriptor that starts from the descriptor's properties;
    // throws HostError before describe.
    OfxStatus describe_in_context(const std::string& context);
    // An instance with the clips and parameters of the context descriptor; throws HostError
    // before describe_in_context of that context.
    CreatedInstance create_instance(const std::string& context);

    // Throw HostError when not described yet.
    Effect& descriptor();
    Effect& context_descriptor(const std::string& context);

    // Held by every render of a plug-in that is not thread safe, over all its instances.
    std::mutex& render_mutex() { return render_mutex_; }

  private:
    Host& host_;
    OfxPlugin record_;
    std::string identifier_;
    std::string bundle_path_;
    bool loaded_ = false;
    std::unique_ptr<Effect> descriptor_;
    std::map<std::string, std::unique_ptr<Effect>> context_descriptors_;
    std::mutex render_mutex_;
};

}  // namespace ofxhost
