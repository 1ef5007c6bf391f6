#pragma once

#include <memory>

#include "ofxsupport/image_effect.h"
#include "platform/user.h"

namespace talvoren::ofx::TalvorenBloomCuda_x86_64::v7 {

// The effect instance that create-instance hands the host. It shares the factory's user.
class Plugin : public OFX::ImageEffect {
  public:
    Plugin(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user);

  private:
    std::shared_ptr<platform::User> user_;
};

}  // namespace talvoren::ofx::TalvorenBloomCuda_x86_64::v7
