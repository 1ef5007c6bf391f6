#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "contexts/effect_context.h"
#include "contexts/features.h"
#include "ofxsupport/image_effect.h"
#include "src/film/user.h"

namespace talvoren::ofx {

// One slot per parameter context, indexed by ContextSlot; empty when the mask leaves it out.
using ContextSlots = std::array<std::shared_ptr<EffectContext>, context_slot_count>;

// Creates the contexts of the feature table's rows whose test passes, in table order. Without an
// effect the contexts only describe; with one they fetch its parameters.
ContextSlots make_contexts(std::uint32_t features, std::uint32_t second_features,
                           const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect);

}  // namespace talvoren::ofx
