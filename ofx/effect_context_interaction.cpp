/*
 * Casts the context's effect to Interaction, giving null for no effect or another type.
 */
#include "contexts/effect_context.h"
#include "ofx/interaction.h"

namespace talvoren::ofx {

Interaction* EffectContext::get_interaction() const {
    return dynamic_cast<Interaction*>(effect);
}

}  // namespace talvoren::ofx
