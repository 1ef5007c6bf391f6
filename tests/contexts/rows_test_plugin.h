#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "contexts/bound_rows.h"
#include "contexts/param_rows.h"
#include "contexts/profile_selector.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/instance_changed_args.h"
#include "states/profile_list.h"
#include "states/ranged_value.h"

// A plug-in linked into the row tests: a small preset-driven effect with two sliders and two
// choice lists, one of each kind following the selector and one keeping its parameter under
// every preset, and a preset list of its own.

namespace talvoren::test {

// Its record; `grit` is set by no parameter.
struct Texture {
    talvoren::states::RangedValue strength{20.0f, 0.0f, 100.0f};
    float softness = 1.5f;
    float softness_min = 0.5f;
    float softness_max = 4.0f;
    float grit = 3.0f;
    std::int32_t film_type = 1;
    std::int32_t mode = 2;

    bool operator==(const Texture&) const = default;
};

inline constexpr char list_name[] = "texture";
inline constexpr char list_group[] = "film";
using TextureList =
    talvoren::states::detail::ProfileList<talvoren::states::detail::ProfileItem<Texture>, list_name,
                                          list_group>;
using Selector = talvoren::ofx::ProfileSelector<Texture, TextureList>;

inline constexpr char group_id[] = "textureGroup";
inline constexpr char selector_id[] = "textureProfileSelector";
inline constexpr char strength_id[] = "textureStrength";
inline constexpr char softness_id[] = "textureSoftness";
inline constexpr char film_type_id[] = "textureFilmType";
inline constexpr char mode_id[] = "textureMode";

inline constexpr std::array<const char*, 2> film_types{"Negative", "Positive"};
inline constexpr std::array<const char*, 3> modes{"Analogue", "Noise", "Mixed"};

inline constexpr std::array<talvoren::ofx::SliderRow<Texture>, 2> sliders{{
    {strength_id, "Strength", "Apply Texture Strength",
     [](Texture& t) { return talvoren::ofx::setting_of(t.strength); }, false},
    {softness_id, "Softness", "Apply Texture Softness",
     [](Texture& t) {
         return talvoren::ofx::SliderSetting{t.softness, t.softness_min, t.softness_max, 0.25};
     }},
}};

inline constexpr std::array<talvoren::ofx::ChoiceRow<Texture>, 2> choices{{
    {film_type_id, "Film Type", "Texture Film Type", film_types,
     [](Texture& t) -> std::int32_t& { return t.film_type; }},
    {mode_id, "Mode", "Texture Mode", modes, [](Texture& t) -> std::int32_t& { return t.mode; },
     false},
}};

// Every parameter as its rows describe it, with the selector.
inline constexpr char presets_plugin_id[] = "test.rows.presets";
// The same, with a preset list that cannot be found.
inline constexpr char no_repository_plugin_id[] = "test.rows.no_repository";
// No selector; "textureSoftness" an integer and "textureMode" missing.
inline constexpr char partial_plugin_id[] = "test.rows.partial";

// The presets: one without an id, "fine", and the default "coarse"; every value differs from
// the record's defaults.
TextureList preset_list();
Texture fine_preset();
Texture coarse_preset();

// Works its selector as the preset contexts do, and binds the same rows a second time, without
// a selector, for the tests of the binding.
class TextureInstance : public OFX::ImageEffect {
  public:
    TextureInstance(OfxImageEffectHandle handle, Selector::ListSource source);

    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override;
    // The record a render at `time` would use, starting from `incoming`.
    Texture render(Texture incoming, double time) const;

    Selector presets;
    talvoren::ofx::BoundRows<Texture> rows;
};

}  // namespace talvoren::test
