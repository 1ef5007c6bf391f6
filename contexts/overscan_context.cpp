/*
 * Lets the user pick a film gate and one of its shapes and fills the `overscan` record with them
 * and the remaining settings. The gate list comes from the gate repository and the shape list from
 * the chosen gate, so the shapes must be rebuilt after the gate is known, both at construction and
 * when the user changes the gate. changed_param() reacts to user edits at once, while
 * update_state() reads the parameters afresh for a render.
 */
#include "contexts/overscan_context.h"

#include <array>

#include "assets/gate_repository.h"
#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"
#include "kernels/overscan/gates_cache.h"

namespace talvoren::ofx {
namespace {

using states::Overscan;

constexpr char group_name[] = "overscanName";
constexpr char group_text[] = "Overscan";

constexpr char gate_selector_id[] = "overscanGateSelector";
constexpr char shape_selector_id[] = "overscanGateShapeShapeSelector";
constexpr char perforation_id[] = "overscanPerforationType";
constexpr char orientation_id[] = "overscanOrientation";
constexpr char exposure_id[] = "overscanExposure";
constexpr char static_gate_id[] = "overscanGateChangingOn";
constexpr char flip_id[] = "overscanFlip";
constexpr char enabled_id[] = "overscanEnabled";

constexpr std::uint32_t overscan_feature = 0x200000;

// The position of an option is the number stored in the State, "Negative" being 0 and "OFF" 2, so
// reordering the entries would change the meaning of saved projects.
constexpr std::array<const char*, 3> perforation_options = {"Negative", "Positive", "OFF"};
constexpr std::array<const char*, 2> orientation_options = {"Vertical", "Horizontal"};

// Each accessor returns a reference to the State's field, so one row can serve to read the default
// of a choice.
constexpr std::array<ChoiceRow<Overscan>, 2> choice_rows{{
    {perforation_id, "Perforation Mode", "Perforation Mode", perforation_options,
     [](Overscan& o) -> std::int32_t& { return o.perforation_mode; }},
    {orientation_id, "Film Orientation", "Film Orientation", orientation_options,
     [](Overscan& o) -> std::int32_t& { return o.film_orientation; }},
}};

// After the exposure, in page order.
constexpr std::array<SliderRow<Overscan>, 5> slider_rows{{
    {"overscanScale", "Scale", "Film Gate Scale Factor",
     [](Overscan& o) { return setting_of(o.scale, 0.1); }},
    {"overscanLensZoom", "Lens Zoom", "Film Overscan Lens Zoom",
     [](Overscan& o) { return setting_of(o.lens_zoom, 0.1); }},
    {"overscanLensOffsetX", "Offset X", "Film Overscan Offset X",
     [](Overscan& o) { return setting_of(o.offset_x, 0.1); }},
    {"overscanLensOffsetY", "Offset Y", "Film Overscan Offset Y",
     [](Overscan& o) { return setting_of(o.offset_y, 0.1); }},
    {"overscanGateDefocus", "Gate Defocus", "Film Gate Defocus",
     [](Overscan& o) { return setting_of(o.gate_defocus, 0.1); }},
}};

// The option's value when the choice stands on one of `options`; a value of another version's
// project outside them keeps the field.
template <std::size_t N>
void store_choice(const OFX::ChoiceParam* param, const std::array<const char*, N>& options,
                  std::int32_t& field) {
    if (!param) {
        return;
    }
    const int index = param->getValue();
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    // With three options, 2 is stored and 3 is ignored.
    if (index >= 0 && static_cast<std::size_t>(index) < options.size()) {
        field = index;
    }
}

void clear_options(OFX::StrChoiceParam& selector) {
    // Keys go first, since they refer to options that are about to disappear.
    selector.deleteAllKeys();
    if (selector.getNOptions() > 0) {
        selector.resetOptions();
    }
}

}  // namespace

OverscanContext::OverscanContext(std::uint32_t features, std::uint32_t default_enabled,
                                 std::shared_ptr<platform::User> user, OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect) {
    if (!effect) {
        return;
    }
    enabled = fetch_param<OFX::BooleanParam>(*effect, enabled_id);
    static_gate = fetch_param<OFX::BooleanParam>(*effect, static_gate_id);
    flip = fetch_param<OFX::BooleanParam>(*effect, flip_id);
    perforation = fetch_param<OFX::ChoiceParam>(*effect, perforation_id);
    orientation = fetch_param<OFX::ChoiceParam>(*effect, orientation_id);
    rows.fetch(*effect, slider_rows);
    exposure = fetch_param<OFX::DoubleParam>(*effect, exposure_id);
    gate_selector = fetch_param<OFX::StrChoiceParam>(*effect, gate_selector_id);
    if (gate_selector) {
        // The gate list comes before the shape list: filling it may set the default gate on an
        // empty selector, and the value read below decides which shapes are offered.
        rebuild_gate_list();
        shape_selector = fetch_param<OFX::StrChoiceParam>(*effect, shape_selector_id);
        if (shape_selector) {
            rebuild_shape_list(gate_selector->getValue());
        }
    }
}

void OverscanContext::describe(OFX::PageParamDescriptor* page,
                               OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum) {
    OFX::GroupParamDescriptor* group =
        define_group_param(descriptor, group_name, group_text, group_text, group_text, group_text);
    const Overscan& overscan = defaults().overscan;

    define_string_choice_param(descriptor, gate_selector_id, "Gate Type", "Choose Film Gate Type",
                               page, group)
        ->setAnimates(false);
    define_string_choice_param(descriptor, shape_selector_id, "Gate Shape",
                               "Choose Film Gate Shape", page, group)
        ->setAnimates(false);
    for (const ChoiceRow<Overscan>& row : choice_rows) {
        define_choice(descriptor, row, overscan, page, group)->setAnimates(false);
    }
    // The limits are written out because `overscan.exposure` is a plain number without a range of
    // its own, unlike the values in `slider_rows`. That is also why update_state() stores it
    // separately.
    define_double_param(descriptor, exposure_id, "Exposure", "Scanner Exposure", page, group,
                        overscan.exposure, -2.0, 2.0, 0.01, true);
    define_sliders(descriptor, slider_rows, overscan, page, group);
    define_boolean_param(descriptor, static_gate_id, "Static Gate", overscan.static_gate, page,
                         group);
    define_boolean_param(descriptor, flip_id, "Flip", overscan.flip, page, group);
    define_boolean_param(descriptor, enabled_id, "Enabled",
                         (default_enabled & overscan_feature) != 0 || overscan.enabled, page,
                         group);
}

// Needs a non-null `gate_selector`; the constructor checks this before calling.
void OverscanContext::rebuild_gate_list() {
    clear_options(*gate_selector);
    const GateRepository& repository = GateRepository::instance();
    const auto fallback = repository.get(GateRepository::default_gate_key());
    for (const std::uint64_t key : repository.list_keys({})) {
        const auto definition = repository.get(key);
        // A key without a definition is skipped, so it adds no option.
        if (!definition) {
            continue;
        }
        gate_selector->appendOption(definition->id, definition->label);
        if (fallback && fallback->id == definition->id) {
            gate_selector->setDefault(definition->id);
            // The default gate is written just into an empty selector, so a gate restored with the
            // project survives the rebuild. If the repository has no default gate, neither default
            // nor value is set.
            if (gate_selector->getValue().empty()) {
                gate_selector->setValue(definition->id);
            }
        }
    }
}

// Needs a non-null `shape_selector`. The shapes belong to one gate, so the old options are dropped
// before the new gate is looked up.
void OverscanContext::rebuild_shape_list(const std::string& gate_id) {
    clear_options(*shape_selector);
    const auto definition = find_gate_definition(gate_id);
    // An unknown gate, or one without variants, leaves the selector empty. The test also makes
    // front() below valid.
    if (!definition || definition->variants.empty()) {
        return;
    }
    const states::PatchState& first = definition->variants.front().state;
    shape_selector->appendOption(first.id, first.name);
    shape_selector->setDefault(first.id);
    // The first variant becomes the value as well as the default, because an id from the previous
    // gate may not exist among the new shapes.
    shape_selector->setValue(first.id);
    // Starts at 1, as variant 0 was appended above: a gate with three variants gets three options.
    for (std::size_t v = 1; v < definition->variants.size(); ++v) {
        const states::PatchState& variant = definition->variants[v].state;
        shape_selector->appendOption(variant.id, variant.name);
    }
}

State OverscanContext::changed_param(State state, const OFX::InstanceChangedArgs& args,
                                     const std::string& name) {
    // The writes made by rebuild_shape_list() come back as changes by the plug-in and are passed
    // through here, so they start no further work.
    if (args.reason != OFX::eChangeUserEdit) {
        return pass_state(std::move(state));
    }
    if (gate_selector && name == gate_selector_id) {
        state.overscan.id = gate_selector->getValue();
        if (shape_selector) {
            // Works from the id just stored, so the shapes match the new gate. The new shape's id
            // is not copied to the State here; update_state() reads it from the selector.
            rebuild_shape_list(state.overscan.id);
        }
    }
    if (shape_selector && name == shape_selector_id) {
        state.overscan.gate_shape_id = shape_selector->getValue();
    }
    if (enabled && name == enabled_id) {
        state.overscan.enabled = enabled->getValue();
        if (!state.overscan.enabled) {
            // Nothing is drawn while the section is off: its textures need not stay.
            gates_cache_instance()->reset();
        }
    }
    return pass_state(std::move(state));
}

State OverscanContext::update_state(State state, const double& time) {
    Overscan& overscan = state.overscan;
    if (gate_selector) {
        overscan.id = gate_selector->getValue();
    }
    if (shape_selector) {
        overscan.gate_shape_id = shape_selector->getValue();
    }
    // Out-of-range choices and missing parameters keep the field the State already had, so the
    // record stays usable when a variant lacks a control.
    store_choice(perforation, perforation_options, overscan.perforation_mode);
    store_choice(orientation, orientation_options, overscan.film_orientation);
    rows.store(overscan, time);
    if (exposure) {
        overscan.exposure = static_cast<float>(exposure->getValueAtTime(time));
    }
    if (static_gate) {
        overscan.static_gate = static_gate->getValueAtTime(time);
    }
    if (flip) {
        overscan.flip = flip->getValueAtTime(time);
    }
    // Unlike the optional fields above, a missing checkbox does not keep the State's flag but
    // turns the section off.
    overscan.enabled = enabled && enabled->getValue();
    return pass_state(std::move(state));
}

// Clears the checkbox along with the flag, since update_state() takes the flag from the checkbox.
State OverscanContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled) {
        enabled->setValue(false);
    }
    state.overscan.enabled = false;
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
