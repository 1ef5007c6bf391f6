#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

#include "contexts/param_definitions.h"
#include "ofxsupport/image_effect_descriptor.h"
#include "ofxsupport/param_descriptors.h"
#include "states/cut.h"
#include "states/ranged_value.h"

// The rows a context opens with: one per slider or choice list, holding its id, its texts and
// the setting of the effect's record it drives. The describe, the instance's fetch, the preset
// binding and the render all read the same row, so each parameter is written down once. A
// context's rows are constants of static storage: bindings keep pointers to them.

namespace talvoren::ofx {

// A slider's setting in a record: the float it drives, and the range (also the display range)
// and step it is defined with. A slider's default is the value in the default record.
struct SliderSetting {
    float& value;
    float min;
    float max;
    double increment = 1.0;
};

inline SliderSetting setting_of(states::RangedValue& ranged, double increment = 1.0) {
    return {ranged.value, ranged.min, ranged.max, increment};
}
inline SliderSetting setting_of(states::Cut& cut, double increment = 1.0) {
    return {cut.value, cut.min, cut.max, increment};
}

// In a preset context, a row that follows the selector is hidden while a preset is chosen and
// takes the preset's value; one that does not stays visible and is read from its parameter
// under every preset. Contexts without presets leave the flag alone.
template <class Record>
struct SliderRow {
    const char* id;
    const char* label;
    const char* hint;
    SliderSetting (*setting)(Record&);
    bool follows_selector = true;
};

// An index choice list: option i stands for the value i of its field.
template <class Record>
struct ChoiceRow {
    const char* id;
    const char* label;
    const char* hint;
    std::span<const char* const> options;
    std::int32_t& (*field)(Record&);
    bool follows_selector = true;
};

template <class Record>
using SliderRows = std::span<const SliderRow<Record>>;
template <class Record>
using ChoiceRows = std::span<const ChoiceRow<Record>>;

// Defines the sliders in the rows' order, evaluated on change, each with its setting in
// `defaults` for default, range and step.
template <class Record>
void define_sliders(OFX::ImageEffectDescriptor& descriptor,
                    std::type_identity_t<SliderRows<Record>> rows, Record defaults,
                    OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group) {
    for (const SliderRow<Record>& row : rows) {
        const SliderSetting setting = row.setting(defaults);
        define_double_param(descriptor, row.id, row.label, row.hint, page, group, setting.value,
                            setting.min, setting.max, setting.increment, true);
    }
}

// Defines the choice list with its options, defaulting to its field in `defaults`.
template <class Record>
OFX::ChoiceParamDescriptor* define_choice(OFX::ImageEffectDescriptor& descriptor,
                                          const ChoiceRow<Record>& row, Record defaults,
                                          OFX::PageParamDescriptor* page,
                                          OFX::GroupParamDescriptor* group) {
    OFX::ChoiceParamDescriptor* param =
        define_choice_param(descriptor, row.id, row.label, row.hint, page, group);
    for (const char* option : row.options) {
        param->appendOption(option);
    }
    param->setDefault(row.field(defaults));
    return param;
}

}  // namespace talvoren::ofx
