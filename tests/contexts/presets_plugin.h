#pragma once

#include <memory>
#include <string>

#include "contexts/effect_context.h"
#include "ofxsupport/image_effect.h"
#include "states/profile_repository.h"
#include "states/state.h"

// A plug-in linked into the sections' preset tests: each of its plug-ins is one section alone,
// made by the plug-in's own context with a preset list of the test's.

namespace talvoren::test {

inline constexpr char grain_presets_plugin_id[] = "test.grain.presets";
// The halation's describe also defines the exposure threshold slider, which no describe of the
// section does, so the instance carries all ten sliders.
inline constexpr char halation_presets_plugin_id[] = "test.halation.presets";
// The same without the defringe's bit: "Blue Comp." is described hidden and not fetched.
inline constexpr char halation_presets_without_defringe_id[] =
    "test.halation.presets.without_defringe";

// The grain presets: one without a name, "fine", and the default "coarse"; every field of the
// two differs from the record's defaults and from the other's.
states::GrainProfileList grain_preset_list();
states::Grain fine_grain();
states::Grain coarse_grain();

// The halation presets: one without an id, "soft", and the default "strong"; every slider field
// of the two differs from the record's defaults and from the other's.
states::HalationProfileList halation_preset_list();
states::Halation soft_halation();
states::Halation strong_halation();

inline constexpr char film_breath_presets_plugin_id[] = "test.film_breath.presets";

// The film breath presets: one without a name, "calm", and the default "restless", whose period
// lies beyond the slider's 1..120; every field of the two differs from the record's defaults and
// from the other's.
states::FilmBreathProfileList film_breath_preset_list();
states::FilmBreath calm_breath();
states::FilmBreath restless_breath();

inline constexpr char gate_weave_presets_plugin_id[] = "test.gate_weave.presets";

// The gate weave presets: one without an id, "steady", and the default "shaky" without auto
// zoom; every field of the two differs from the record's defaults and from the other's.
states::GateWeaveProfileList gate_weave_preset_list();
states::GateWeave steady_weave();
states::GateWeave shaky_weave();

class PresetsInstance : public OFX::ImageEffect {
  public:
    using MakeContext = std::unique_ptr<ofx::EffectContext> (*)(OFX::ImageEffect* effect);

    PresetsInstance(OfxImageEffectHandle handle, MakeContext make);

    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override;
    // The State a render at `time` would use, starting from `incoming`.
    State render(State incoming, double time);

  private:
    std::unique_ptr<ofx::EffectContext> context;
};

}  // namespace talvoren::test
