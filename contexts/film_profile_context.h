#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contexts/bound_rows.h"
#include "contexts/effect_context.h"
#include "ofxsupport/param_instances.h"

namespace talvoren::ofx {

// The negative film stage (feature bit 0x8): the film profile from the user's film profile
// database, the push/pull correction and Enabled, and with bit 0x80000 the developer
// preparation sliders. At every render it fills `film` and `input.developer`.
class FilmProfileContext : public EffectContext {
  public:
    FilmProfileContext(std::uint32_t features, std::uint32_t default_enabled,
                       std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);
    ~FilmProfileContext() override;

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args,
                  const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args,
                        const std::string& name) override;
    State refresh_lists(State state, const OFX::InstanceChangedArgs& args,
                        const std::string& name) override;
    State update_state(State state, const double& time) override;

  private:
    // Fills the profile choice from the film database.
    void rebuild_film_list();

    OFX::PushButtonParam* download_button = nullptr;
    OFX::StrChoiceParam* profile_list = nullptr;
    OFX::BooleanParam* profile_enabled = nullptr;
    BoundRows<State> sliders;
    OFX::BooleanParam* developer_enabled = nullptr;
    // The preferred film profile, once the database has shown it holds one.
    std::string default_profile_id;
};

}  // namespace talvoren::ofx
