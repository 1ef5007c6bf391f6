#include "ofx/context_set.h"

namespace talvoren::ofx {
namespace {

// The context class of each slot. The parameter contexts join here as their classes land; a
// slot without a class stays empty.
std::shared_ptr<EffectContext> create_context(ContextSlot, std::uint32_t, std::uint32_t,
                                              const std::shared_ptr<platform::User>&,
                                              OFX::ImageEffect*) {
    return nullptr;
}

}  // namespace

ContextSlots make_contexts(std::uint32_t features, std::uint32_t second_features,
                           const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect) {
    ContextSlots slots;
    for (const FeatureRow& row : feature_table) {
        if (has_feature(features, row)) {
            slots[slot_index(row.slot)] =
                create_context(row.slot, features, second_features, user, effect);
        }
    }
    return slots;
}

}  // namespace talvoren::ofx
