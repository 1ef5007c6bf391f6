/*
 * Builds the film grain controls and turns them into `state.grain_options` at render. Two tables,
 * one of sliders and one of index lists, drive both the definition of the parameters and their
 * fetching through `presets`. The clustering pair and the Enabled checkbox stand outside those
 * tables, so they are defined, fetched and read by hand. In update_state the preset is applied
 * first and the hand-read values go on top; a user's edit only adjusts which rows are visible and,
 * if it was the selector, loads the chosen preset.
 */
#include "contexts/grain_context.h"

#include <array>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"

namespace talvoren::ofx {
namespace {

using states::Grain;

constexpr char group_name[] = "grainGroup";
constexpr char group_label[] = "Film Grain";
constexpr char group_long_label[] = "Film Grain Emulation";

constexpr char selector_name[] = "grainProfileSelector";
constexpr char selector_label[] = "Profile";
constexpr char selector_hint[] = "Choose Film Grain Profile";

constexpr char cluster_size_id[] = "grainClusterSize";
constexpr char cluster_size_label[] = "Uniformity";
constexpr char cluster_size_hint[] = "Apply Grain Uniformity Amount";
// The record holds the cluster size as a bare number without limits, so the slider's range and
// step are set here. The default record's value has to lie between the two.
constexpr double cluster_size_min = 0.4;
constexpr double cluster_size_max = 3.0;
constexpr double cluster_size_increment = 0.001;

constexpr char is_clustered_id[] = "grainIsClustered";
constexpr char is_clustered_label[] = "Clustered";
constexpr char enabled_id[] = "grainEnabled";
constexpr char enabled_label[] = "Enabled";

// Tested against default_enabled to choose the checkbox's default: 0x300 contains this bit, 0x200
// does not.
constexpr std::uint32_t grain_feature = 0x100;

// The label each option of an index choice shows beside its text: an extension, which a host
// that does not know it leaves out.
constexpr char choice_label_property[] = "OfxParamPropChoiceLabelOption";

constexpr PresetLogTexts log_texts{"Grain::update_selectors: No profile repo found: %s",
                                   "FilmGrain::update_state: No profile found with id: %s"};

// A SliderValue supplies no step here, so the increment is left at SliderSetting's own default.
// Size and Film Resolution name a step and therefore build their settings themselves.
SliderSetting setting_of_slider(states::SliderValue& slider) {
    return {slider.value, slider.min, slider.max};
}

// The sliders in page order, each with its default and range from the default record. Amount
// keeps its slider for every preset. Film Resolution's record holds its range the other way
// round (min 100, max 0).
constexpr std::array<SliderRow<Grain>, 7> sliders{{
    {"grainSizeScale", "Size", "Apply Grain Size",
     [](Grain& g) {
         return SliderSetting{g.scale.value, g.scale.min, g.scale.max, 0.01};
     }},
    {"grainAmount", "Amount", "Apply Total Grain Amount",
     [](Grain& g) { return setting_of_slider(g.amount); }, false},
    {"grainResolutionFactor", "Film Resolution", "Apply Total Film Resolution",
     [](Grain& g) {
         states::RangedValue& r = g.resolution_factor;
         // Swapped so that the slider gets its lower bound first: a record with min 100 and max 0
         // gives a slider from 0 to 100.
         return SliderSetting{r.value, r.max, r.min, 0.1};
     }},
    {"grainShadows", "Shadows", "Apply Grain Shadows Amount",
     [](Grain& g) { return setting_of_slider(g.shadows); }},
    {"grainMidtones", "Midtones", "Apply Grain Midtones Amount",
     [](Grain& g) { return setting_of_slider(g.midtones); }},
    {"grainHighlights", "Highlights", "Apply Grain Highlights Amount",
     [](Grain& g) { return setting_of_slider(g.highlights); }},
    {"grainColorAmount", "Chroma", "Apply Grain Chroma Amount",
     [](Grain& g) { return setting_of_slider(g.color); }},
}};

// An option's text and the label shown for it.
struct ChoiceOption {
    // The option's text must match the entry at the same index in the plain list above or below it
    // that the row uses.
    const char* text;
    const char* label;
};

constexpr std::array<const char*, 2> film_types{"Negative", "Positive"};
constexpr std::array<ChoiceOption, 2> film_type_options{
    {{"Negative", "Negative"}, {"Positive", "Positive"}}};
constexpr std::array<const char*, 2> generator_modes{"Analogue", "Noise"};
constexpr std::array<ChoiceOption, 2> generator_mode_options{
    {{"Analogue", "Analogue Grain"}, {"Noise", "Noise Grain"}}};

// The getters return a reference to the stored index, so one row can serve for reading and for
// writing. The index follows the order of the texts: 0 is "Negative" and 1 is "Positive", so
// reordering a list changes the meaning of stored indices.
constexpr std::array<ChoiceRow<Grain>, 2> choices{{
    {"grainResolutionType", "Film Type", "Film Type", film_types,
     [](Grain& g) -> std::int32_t& { return g.resolution_type; }},
    {"grainTypeGenerator", "Mode", "Generator Mode", generator_modes,
     [](Grain& g) -> std::int32_t& { return g.type; }},
}};

// Compares lengths only. A text that differs between a list and its options, or sits in another
// position, still compiles.
static_assert(film_types.size() == film_type_options.size() &&
              generator_modes.size() == generator_mode_options.size());

// The lists do not animate; the options carry their labels.
OFX::ChoiceParamDescriptor* define_grain_choice(OFX::ImageEffectDescriptor& descriptor,
                                                const ChoiceRow<Grain>& row,
                                                std::span<const ChoiceOption> options,
                                                OFX::PageParamDescriptor* page,
                                                OFX::GroupParamDescriptor* group) {
    OFX::ChoiceParamDescriptor* param =
        define_choice_param(descriptor, row.id, row.label, row.hint, page, group);
    param->setAnimates(false);
    param->setEnabled(true);
    for (std::size_t i = 0; i < options.size(); ++i) {
        param->appendOption(options[i].text);
        // The label's index has to be that of the option just appended: at i = 1 the mode list
        // gets the text "Noise" and the label "Noise Grain". Optional::yes lets a host without the
        // property carry on, showing the text alone.
        param->getPropertySet().propSetString(choice_label_property, options[i].label,
                                              static_cast<int>(i), OFX::Optional::yes);
    }
    return param;
}

Expected<states::GrainProfileList> repository_list() {
    return states::find_profile_repository<Grain>(-1);
}

}  // namespace

GrainContext::GrainContext(std::uint32_t features, std::uint32_t default_enabled,
                           std::shared_ptr<platform::User> user, OFX::ImageEffect* effect,
                           PresetSource source)
    : EffectContext(features, default_enabled, std::move(user), effect),
      presets(log_texts, source ? source : &repository_list) {
    // A context made only to describe the plugin has no instance; its parameter pointers stay
    // null.
    if (!effect) {
        return;
    }
    presets.fetch(*effect, selector_name, sliders, choices);
    enabled = fetch_param<OFX::BooleanParam>(*effect, enabled_id);
    cluster_size = fetch_param<OFX::DoubleParam>(*effect, cluster_size_id);
    is_clustered = fetch_param<OFX::BooleanParam>(*effect, is_clustered_id);
    // Needs the selector fetched above, and has to precede the visibility update, which depends on
    // the selected preset.
    presets.rebuild();
    presets.update_sliders_visibility();
}

void GrainContext::describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                            OFX::ContextEnum) {
    OFX::GroupParamDescriptor* group = define_group_param(
        descriptor, group_name, group_label, group_long_label, group_long_label, group_label);
    group->setIsSecret(false);

    OFX::StrChoiceParamDescriptor* selector = define_string_choice_param(
        descriptor, selector_name, selector_label, selector_hint, page, group);
    // The preset is one choice for the whole clip and cannot be keyed, unlike the sliders it
    // governs.
    selector->setAnimates(false);

    const Grain& grain = defaults().grain_options;
    define_sliders(descriptor, sliders, grain, page, group);
    // Rows and options are paired by hand here: choices[0] is Film Type, so it must get the film
    // type options. The default is an index into them.
    define_grain_choice(descriptor, choices[0], film_type_options, page, group)
        ->setDefault(grain.resolution_type);
    define_grain_choice(descriptor, choices[1], generator_mode_options, page, group);

    // Hidden from the user but still a real parameter: its value is saved with the project and is
    // read at render under "custom".
    define_double_param(descriptor, cluster_size_id, cluster_size_label, cluster_size_hint, page,
                        group, grain.cluster_size, cluster_size_min, cluster_size_max,
                        cluster_size_increment, true)
        ->setIsSecret(true);

    // Its animation is left to the host.
    OFX::BooleanParamDescriptor* clustered = descriptor.defineBooleanParam(is_clustered_id);
    clustered->setDefault(grain.is_clustered);
    clustered->setLabels(is_clustered_label, is_clustered_label, is_clustered_label);
    // A change to the value, even from a script or a loaded project, makes the host render again
    // although the control is hidden.
    clustered->setEvaluateOnChange(true);
    // Group and page are both optional here; without them the parameter is still defined, just not
    // placed.
    if (group) {
        clustered->setParent(*group);
    }
    clustered->setIsSecret(true);
    if (page) {
        page->addChild(*clustered);
    }

    define_boolean_param(descriptor, enabled_id, enabled_label,
                         (default_enabled & grain_feature) != 0 || grain.enabled, page, group);
}

State GrainContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled) {
        enabled->setValue(false);
    }
    // Clearing the checkbox serves later renders, which read it again; this line makes the state
    // handed back now agree with it.
    state.grain_options.enabled = false;
    return pass_state(std::move(state));
}

State GrainContext::changed_param(State state, const OFX::InstanceChangedArgs& args,
                                  const std::string& name) {
    // Loading a preset writes to parameters, and the host reports those writes as plugin edits.
    // Without this test they would run the same steps again.
    if (args.reason == OFX::eChangeUserEdit) {
        presets.update_sliders_visibility();
        if (name == selector_name) {
            presets.select();
        }
    }
    return pass_state(std::move(state));
}

State GrainContext::update_state(State state, const double& time) {
    Grain& grain = state.grain_options;
    // Saved here and put back at the end, so that nothing apply writes from a preset record can
    // change whether grain is available.
    const bool available = grain.available;
    const bool custom = presets.value() == states::custom_preset_id;
    presets.apply(grain, time);
    if (custom) {
        // The hidden clustering parameters are no rows of the selector: a preset brings its own.
        if (cluster_size) {
            // Read at the frame's time, so keys take effect. If the parameter was not fetched, the
            // field keeps what it held after apply.
            grain.cluster_size = static_cast<float>(cluster_size->getValueAtTime(time));
        }
        if (is_clustered) {
            grain.is_clustered = is_clustered->getValueAtTime(time);
        }
    }
    // Written after apply so that the checkbox decides, not the preset. It is read at the frame's
    // time, so grain can be keyed on and off; a missing checkbox counts as off.
    grain.enabled = enabled && enabled->getValueAtTime(time);
    grain.available = available;
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
