#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/context_set.h"
#include "ofxsupport/plugin_factory.h"
#include "src/film/user.h"

namespace talvoren::ofx::TalvorenBloomCuda_x86_64::v7 {

// The plug-in's one factory: answers load, describe, describe-in-context, create-instance and
// unload. It is made once, when the host first asks for the plug-in list, and lives until the
// process ends, with the process-wide user and the describe-only contexts.
class Factory : public OFX::PluginFactoryHelper<Factory> {
  public:
    // Builds the user (the identifier as application name, profile storages read-only) and the
    // contexts the features ask for.
    Factory(const std::string& identifier, const std::string& name, const std::string& description,
            std::uint32_t features, std::uint32_t second_features);

    // Accepts only the host "davinciresolve" (see is_supported_host); throws
    // OFX::Exception::HostInadequate "Invalid host" for any other. Writes the host processing
    // options: the host mode before the check, the other four after it passed.
    void load() override;
    void unload() override;
    void describe(OFX::ImageEffectDescriptor& descriptor) override;
    void describeInContext(OFX::ImageEffectDescriptor& descriptor,
                           OFX::ContextEnum context) override;
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle,
                                     OFX::ContextEnum context) override;

    // The masks later describes and instances follow; the describe-only contexts are built
    // again for them. Only the test bundle calls it: the shipped bundle keeps the masks it was
    // made with.
    void set_features(std::uint32_t features, std::uint32_t second_features);

    const std::shared_ptr<platform::User>& user() const { return user_; }
    const ContextSlots& contexts() const { return contexts_; }

  private:
    std::string identifier_;
    std::string name_;
    std::string description_;
    std::uint32_t features_;
    std::uint32_t second_features_;
    std::shared_ptr<platform::User> user_;
    ContextSlots contexts_;
};

}  // namespace talvoren::ofx::TalvorenBloomCuda_x86_64::v7
