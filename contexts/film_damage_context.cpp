/*
 * Builds the film damage controls from a fixed set of global parameters and a block of five for
 * each damage type in the patch repository. describe defines them and the constructor fetches them
 * into a map keyed by type name; both walk the same type list and build the ids with the same
 * function, so they must see the same types. Selecting a preset copies its values into the
 * parameters. A render goes the other way: per-type values come from the parameters under "custom"
 * and from the preset otherwise, and then the global parameters are laid over the record in both
 * cases.
 */
#include "contexts/film_damage_context.h"

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "assets/patch_repository.h"
#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "kernels/damage/patch_cache.h"

namespace talvoren::ofx {
namespace {

using states::FilmDamage;
using states::PatchState;

constexpr char group_name[] = "filmDamageGroup";
constexpr char group_text[] = "Film Damage";

constexpr char selector_id[] = "filmDamageGlobalPresetSelector";
constexpr char total_amount_id[] = "amountImpactDamageGroup";
constexpr char period_id[] = "filmDamageGlobalPeriod";
constexpr char opacity_id[] = "filmDamageGlobalOpacity";
constexpr char chromaticity_id[] = "filmDamageGlobalChromaticity";
constexpr char amount_jitter_id[] = "filmDamageAmountJitter";
constexpr char enabled_id[] = "filmDamageEnabled";

// A damage type's parameter ids: the group's name, the type's name, then these.
constexpr char amount_suffix[] = "_amount";
constexpr char scale_suffix[] = "_scale";
constexpr char size_balance_suffix[] = "_size_balance";
constexpr char negative_balance_suffix[] = "_negative_balance";
constexpr char enabled_suffix[] = "_enabled";

constexpr double type_increment = 0.1;
// Looked up in default_enabled only, where it sets the defaults of two checkboxes at once.
constexpr std::uint32_t film_damage_feature = 0x100000;

constexpr PresetLogTexts log_texts{"FilmDamage::selector: No profile repo found: %s",
                                   "FilmDamageContext::update_state: No profile found with id: %s"};

// Nothing separates the group name from the type name: a type called "Dust" with the scale suffix
// gives "filmDamageGroupDust_scale". The type name is part of the id, so renaming a type gives it
// new parameters and the old ids are no longer found.
std::string type_param_id(const PatchState& type, const char* suffix) {
    return group_name + type.name + suffix;
}

// The repository's damage types, in catalogue order.
std::vector<PatchState> damage_types() {
    std::vector<PatchState> types;
    const PatchRepository& repository = PatchRepository::instance();
    for (const std::uint64_t key : repository.list_keys({})) {
        // A key whose bundle comes back null is left out, so a type that cannot be had gets no
        // controls.
        if (const std::shared_ptr<PatchBundle>& bundle = repository.get(key)) {
            types.push_back(bundle->descriptor());
        }
    }
    return types;
}

// The preset source the constructor uses when it is given none.
Expected<states::FilmDamageProfileList> repository_list() {
    return states::find_profile_repository<FilmDamage>(-1);
}

// The default and the range come from the type's own descriptor, so two types may have different
// limits for the same kind of slider. The step is the same for all of them.
void define_type_slider(OFX::ImageEffectDescriptor& descriptor, const std::string& id,
                        const std::string& label, const std::string& hint,
                        const states::RangedValue& setting, OFX::PageParamDescriptor* page,
                        OFX::GroupParamDescriptor* group) {
    define_double_param(descriptor, id, label, hint, page, group, setting.value, setting.min,
                        setting.max, type_increment, true);
}

// One text serves as label and hint. The step is an argument because the total amount passes the
// float 0.1 widened to double, about 0.1000000015, while the other callers pass the double 0.1.
void define_global_slider(OFX::ImageEffectDescriptor& descriptor, const char* id, const char* text,
                          const states::RangedValue& setting, OFX::PageParamDescriptor* page,
                          OFX::GroupParamDescriptor* group, double increment) {
    define_double_param(descriptor, id, text, text, page, group, setting.value, setting.min,
                        setting.max, increment, true);
}

// A checkbox whose short and long labels differ from its label.
void define_checkbox(OFX::ImageEffectDescriptor& descriptor, const char* id, const char* label,
                     const char* other_label, const char* long_label, bool default_value,
                     OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group) {
    define_boolean_param(descriptor, id, label, default_value, page, group)
        ->setLabels(label, other_label, long_label);
}

// Drops the keys before writing, so that the single value holds over the whole timeline; keys left
// behind would go on driving the other frames. Callers cast the value to the parameter's own type,
// int for the amount and double for the rest. A null parameter is skipped.
template <class Param, class Value>
void set_unkeyed(Param* param, Value value) {
    if (param) {
        param->deleteAllKeys();
        param->setValue(value);
    }
}

}  // namespace

FilmDamageContext::FilmDamageContext(std::uint32_t features, std::uint32_t default_enabled,
                                     std::shared_ptr<platform::User> user, OFX::ImageEffect* effect,
                                     PresetSource source)
    : EffectContext(features, default_enabled, std::move(user), effect),
      presets(log_texts, source ? source : &repository_list) {
    // A describe-only context stops here with null pointers and an empty map, and the methods
    // below test for both.
    if (!effect) {
        return;
    }
    total_amount = fetch_param<OFX::DoubleParam>(*effect, total_amount_id);
    period = fetch_param<OFX::IntParam>(*effect, period_id);
    amount_jitter = fetch_param<OFX::BooleanParam>(*effect, amount_jitter_id);
    enabled = fetch_param<OFX::BooleanParam>(*effect, enabled_id);
    opacity = fetch_param<OFX::DoubleParam>(*effect, opacity_id);
    chromaticity = fetch_param<OFX::DoubleParam>(*effect, chromaticity_id);
    // No rows: the rebuild gives no slider a preset's default.
    presets.fetch(*effect, selector_id, {});
    presets.rebuild();
    damage_params.clear();
    // Walks the same list as describe, so the ids asked for are the ones defined there. The map
    // entry is created on first use and filled through the reference.
    for (const PatchState& type : damage_types()) {
        DamageTypeParams& params = damage_params[type.name];
        params.amount = fetch_param<OFX::IntParam>(*effect, type_param_id(type, amount_suffix));
        params.scale = fetch_param<OFX::DoubleParam>(*effect, type_param_id(type, scale_suffix));
        params.negative_balance =
            fetch_param<OFX::DoubleParam>(*effect, type_param_id(type, negative_balance_suffix));
        params.size_balance =
            fetch_param<OFX::DoubleParam>(*effect, type_param_id(type, size_balance_suffix));
        params.enabled =
            fetch_param<OFX::BooleanParam>(*effect, type_param_id(type, enabled_suffix));
    }
    // Has to run last, because it reads the selector and walks the parameters fetched above.
    update_sliders_visibility();
}

void FilmDamageContext::describe(OFX::PageParamDescriptor* page,
                                 OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum) {
    OFX::GroupParamDescriptor* group =
        define_group_param(descriptor, group_name, group_text, group_text, group_text, group_text);
    // No options are added here: the list of presets belongs to the instance, whose constructor
    // calls the rebuild.
    define_string_choice_param(descriptor, selector_id, "Profile", "Choose Film Damage Profile",
                               page, group)
        ->setAnimates(false);

    // The blocks of the types are defined before the global controls, and so come first in the
    // group.
    for (const PatchState& type : damage_types()) {
        const std::string& name = type.name;
        // The record keeps the amount as a float but the parameter is an integer, so the default
        // and both limits lose their fraction: a maximum of 12.7 becomes 12.
        define_int_param(descriptor, type_param_id(type, amount_suffix), name + " Amount",
                         name + " Amount", page, group, static_cast<int>(type.amount.value),
                         static_cast<int>(type.amount.min), static_cast<int>(type.amount.max),
                         true);
        define_type_slider(descriptor, type_param_id(type, scale_suffix), "Scale", name + " Scale",
                           type.scale, page, group);
        define_type_slider(descriptor, type_param_id(type, size_balance_suffix), "Size Balance",
                           name + " Size Balance", type.size_balance, page, group);
        define_type_slider(descriptor, type_param_id(type, negative_balance_suffix), "White-Black",
                           name + " White-Black", type.negative_balance, page, group);
        define_boolean_param(descriptor, type_param_id(type, enabled_suffix), name + " Enabled",
                             type.enabled, page, group);
    }

    const FilmDamage& damage = defaults().film_damage;
    define_global_slider(descriptor, total_amount_id, "Total Amount", damage.total_amount, page,
                         group, static_cast<double>(0.1f));
    // The lower limit of 1 keeps a period of 0 off the slider, and the upper limit is the length
    // in the default record.
    define_int_param(descriptor, period_id, "Global Period",
                     "The Frequency of Amount Changing in Frames", page, group, damage.period, 1,
                     damage.length, true);
    define_global_slider(descriptor, opacity_id, "Global Opacity", damage.opacity, page, group,
                         0.1);
    define_global_slider(descriptor, chromaticity_id, "Global Chromaticity", damage.chromaticity,
                         page, group, 0.1);
    // The one bit turns on both checkboxes below. Without it each follows its own flag in the
    // default record.
    const bool on_by_default = (default_enabled & film_damage_feature) != 0;
    define_checkbox(descriptor, amount_jitter_id, "Amount Jitter", "Amount Jitter",
                    "Amount Jitter Enabled", on_by_default || damage.amount_jitter, page, group);
    define_checkbox(descriptor, enabled_id, "Enabled", "All Damage Enabled", "All Damage Enabled",
                    on_by_default || damage.enabled, page, group);
}

// Hides the detailed controls while a preset is chosen and shows them under "custom". The total
// amount, the jitter and the main switch are not in these lists, so they stay in view for every
// preset. Period, chromaticity and opacity are still read by update_state while hidden.
void FilmDamageContext::update_sliders_visibility() {
    // Without a selector the value is "custom": every row shows.
    const bool secret = presets.value() != states::custom_preset_id;
    // The list mixes integer and double parameters, so the common base type is spelled out; the
    // compiler could not deduce one from the differing pointers.
    for (OFX::Param* param : std::initializer_list<OFX::Param*>{period, chromaticity, opacity}) {
        if (param) {
            param->setIsSecret(secret);
        }
    }
    for (auto& [name, params] : damage_params) {
        for (OFX::Param* param :
             std::initializer_list<OFX::Param*>{params.amount, params.scale, params.size_balance,
                                                params.negative_balance, params.enabled}) {
            if (param) {
                param->setIsSecret(secret);
            }
        }
    }
}

// Copies a newly chosen preset into the parameters. The global ones need this because update_state
// reads them for every preset, so a value not copied here would be overridden by the previous
// setting. A missing parameter is skipped.
void FilmDamageContext::apply_preset(const FilmDamage& preset) {
    // The global values keep their keys; the per-type ones lose theirs.
    if (total_amount) {
        total_amount->setValue(preset.total_amount.value);
    }
    if (period) {
        period->setValue(preset.period);
    }
    if (chromaticity) {
        chromaticity->setValue(preset.chromaticity.value);
    }
    if (opacity) {
        opacity->setValue(preset.opacity.value);
    }
    for (const PatchState& type : preset.get_damage_types()) {
        // A preset can name a type for which the constructor found no entry; such a type has no
        // controls to set and is passed over.
        const auto found = damage_params.find(type.name);
        if (found == damage_params.end()) {
            continue;
        }
        const DamageTypeParams& params = found->second;
        // The cast drops the fraction, so a preset amount of 3.9 sets the parameter to 3. The
        // other three keep their fractions.
        set_unkeyed(params.amount, static_cast<int>(type.amount.value));
        set_unkeyed(params.scale, static_cast<double>(type.scale.value));
        set_unkeyed(params.negative_balance, static_cast<double>(type.negative_balance.value));
        set_unkeyed(params.size_balance, static_cast<double>(type.size_balance.value));
        // Greyed out, its tick left as it is.
        if (params.enabled) {
            params.enabled->setEnabled(type.enabled);
        }
    }
}

// Turns off the main switch and the jitter, in the parameters and in the record alike. Both flags
// are read back from the parameters at the next render, so clearing the record alone would be
// undone. The selector and the sliders keep their values.
State FilmDamageContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled) {
        enabled->setValue(false);
    }
    if (amount_jitter) {
        amount_jitter->setValue(false);
    }
    state.film_damage.enabled = false;
    state.film_damage.amount_jitter = false;
    return pass_state(std::move(state));
}

State FilmDamageContext::changed_param(State state, const OFX::InstanceChangedArgs& args,
                                       const std::string& name) {
    // Keeps the values that apply_preset writes from being handled as edits, as changes made by
    // the plug-in carry a different reason.
    if (args.reason != OFX::eChangeUserEdit) {
        return pass_state(std::move(state));
    }
    update_sliders_visibility();
    // The flag enters the State at once, without waiting for a render. Switching off also empties
    // the patch cache; switching on leaves the cache as it is.
    if (name == enabled_id && enabled) {
        state.film_damage.enabled = enabled->getValue();
        if (!state.film_damage.enabled) {
            impl::patch_cache::clear(patch_cache_instance());
        }
    }
    if (name == selector_id) {
        // An empty result means there is no preset to copy, and the parameters stay as they are.
        if (const std::optional<FilmDamage> chosen = presets.select()) {
            apply_preset(*chosen);
        }
    }
    return pass_state(std::move(state));
}

State FilmDamageContext::update_state(State state, const double& time) {
    FilmDamage& damage = state.film_damage;
    // A preset's record carries no available flag of its own.
    const bool available = damage.available;
    // Only "custom" reads the per-type parameters. With a preset chosen the helper fills the
    // record, and the hidden per-type values play no part in the frame.
    if (presets.value() == states::custom_preset_id) {
        // The loop variable is a copy, so the edits below reach the record only through
        // set_damage_type at the end of the body. Leaving that call out would lose them without an
        // error.
        for (PatchState type : damage.get_damage_types()) {
            const auto found = damage_params.find(type.name);
            // A type in the record that has no fetched parameters keeps the values it came with.
            if (found == damage_params.end()) {
                continue;
            }
            // A missing parameter reads as 0.
            const DamageTypeParams& params = found->second;
            type.amount.value =
                params.amount ? static_cast<float>(params.amount->getValueAtTime(time)) : 0.0f;
            type.scale.value =
                params.scale ? static_cast<float>(params.scale->getValueAtTime(time)) : 0.0f;
            type.negative_balance.value =
                params.negative_balance
                    ? static_cast<float>(params.negative_balance->getValueAtTime(time))
                    : 0.0f;
            type.size_balance.value =
                params.size_balance ? static_cast<float>(params.size_balance->getValueAtTime(time))
                                    : 0.0f;
            // Takes the current tick, while the four numbers above follow their keys at the
            // frame's time. A missing checkbox counts as off.
            type.enabled = params.enabled && params.enabled->getValue();
            damage.set_damage_type(type);
        }
    } else {
        presets.apply(damage, time);
    }
    // From here on the global parameters are laid over what either branch left, so this must come
    // after the preset is applied. If a preset has a total amount of 1.0 and the user then moves
    // the slider to 0.4, the frame gets 0.4. A missing parameter leaves the record's value alone.
    if (opacity) {
        damage.opacity.value = static_cast<float>(opacity->getValueAtTime(time));
    }
    if (period) {
        damage.period = period->getValueAtTime(time);
    }
    if (total_amount) {
        damage.total_amount.value = static_cast<float>(total_amount->getValueAtTime(time));
    }
    if (chromaticity) {
        damage.chromaticity.value = static_cast<float>(chromaticity->getValueAtTime(time));
    }
    // The current values, not the values at the frame: a key on a switch has no
    // per-frame effect.
    damage.enabled = enabled && enabled->getValue();
    // Unlike the main switch, which is off when its checkbox is missing, the jitter then keeps the
    // value from the record or the preset.
    if (amount_jitter) {
        damage.amount_jitter = amount_jitter->getValue();
    }
    // Restores the flag saved at the top, since applying a preset may have overwritten it along
    // with the rest of the record.
    damage.available = available;
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
