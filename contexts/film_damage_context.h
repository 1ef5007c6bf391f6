#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "contexts/effect_context.h"
#include "contexts/profile_selector.h"
#include "ofxsupport/param_instances.h"
#include "states/film_damage.h"

namespace talvoren::ofx {

// The film damage section (feature bit 0x100000): a preset selector over the
// damage presets, one set of five parameters per damage type of the patch
// repository (amount, scale, size balance, white-black, enabled; ids
// "filmDamageGroup" + the type's name + a suffix), and the global total amount,
// period, opacity, chromaticity, amount jitter and Enabled. At every render it
// fills `film_damage`: from the per-type parameters under "custom", from the
// chosen preset otherwise; the global values are read from their parameters
// under every preset. Switching Enabled off empties the patch texture cache.
class FilmDamageContext : public EffectContext {
  public:
    using PresetSource = ProfileSelector<states::FilmDamage>::ListSource;

    // `presets` supplies the preset list; the bundle's damage repository unless a
    // test gives its own.
    FilmDamageContext(std::uint32_t features, std::uint32_t default_enabled,
                      std::shared_ptr<platform::User> user, OFX::ImageEffect* effect,
                      PresetSource presets = nullptr);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args,
                  const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args,
                        const std::string& name) override;
    State update_state(State state, const double& time) override;

  private:
    // A damage type's parameters; null where the instance lacks one.
    struct DamageTypeParams {
        OFX::IntParam* amount = nullptr;
        OFX::DoubleParam* scale = nullptr;
        OFX::DoubleParam* negative_balance = nullptr;
        OFX::DoubleParam* size_balance = nullptr;
        OFX::BooleanParam* enabled = nullptr;
    };

    void update_sliders_visibility();
    void apply_preset(const states::FilmDamage& preset);

    OFX::DoubleParam* total_amount = nullptr;
    OFX::IntParam* period = nullptr;
    OFX::DoubleParam* opacity = nullptr;
    OFX::DoubleParam* chromaticity = nullptr;
    OFX::BooleanParam* enabled = nullptr;
    OFX::BooleanParam* amount_jitter = nullptr;
    ProfileSelector<states::FilmDamage> presets;
    // By the damage type's name.
    std::map<std::string, DamageTypeParams> damage_params;
};

}  // namespace talvoren::ofx
