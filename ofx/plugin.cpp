#include "ofx/plugin.h"

#include <utility>

namespace talvoren::ofx::TalvorenBloomCuda_x86_64::v7 {

Plugin::Plugin(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user)
    : OFX::ImageEffect(handle), user_(std::move(user)) {}

}  // namespace talvoren::ofx::TalvorenBloomCuda_x86_64::v7
