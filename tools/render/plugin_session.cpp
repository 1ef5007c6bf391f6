#include "tools/render/plugin_session.h"

#include <stdexcept>

#include "ofxhost/host_error.h"
#include "ofxhost/library.h"
#include "ofxsupport/ofx_names.h"

namespace talvoren::render {
namespace {

void require(OfxStatus status, const std::string& what, const PluginSession& session) {
    if (status == kOfxStatOK || status == kOfxStatReplyDefault) {
        return;
    }
    const std::string message = session.last_plugin_error();
    throw std::runtime_error(message.empty() ? "the plug-in failed to " + what + " (status " +
                                                   std::to_string(status) + ")"
                                             : message);
}

}  // namespace

PluginSession::PluginSession(const std::string& bundle) {
    try {
        ofxhost::Library& library = host_.open(bundle);
        if (library.plugins().empty()) {
            throw std::runtime_error("the bundle " + bundle + " lists no image-effect plug-in");
        }
        plugin_ = library.plugins().front().get();
    } catch (const ofxhost::HostError& error) {
        throw std::runtime_error(error.what());
    }
    require(plugin_->load(), "load", *this);
    require(plugin_->describe(), "describe itself", *this);
    require(plugin_->describe_in_context(context), "describe its filter context", *this);
}

PluginSession::~PluginSession() {
    if (plugin_ != nullptr) {
        plugin_->unload();
    }
}

std::unique_ptr<ofxhost::Instance> PluginSession::create_instance() {
    ofxhost::CreatedInstance created = plugin_->create_instance(context);
    if (created.status != kOfxStatOK || !created.instance) {
        const std::string message = last_plugin_error();
        throw std::runtime_error(message.empty() ? "the plug-in refused to create an instance"
                                                 : message);
    }
    return std::move(created.instance);
}

std::string PluginSession::last_plugin_error() const {
    const std::vector<ofxhost::Message> messages = host_.messages();
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (it->type == kOfxMessageError || it->type == kOfxMessageFatal || it->persistent) {
            return it->text;
        }
    }
    return "";
}

}  // namespace talvoren::render
