#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"
#include "contexts/profile_selector.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/param_instances.h"

// The preset selector of the sections whose random curves run over a period in frames (film
// breath, gate weave). Beside the selector's double rows the period is an integer parameter
// that follows the selector as they do: hidden under a preset, given the default preset's
// period as its default, keys deleted and value set when a preset is chosen, and read into
// `period` under "custom" only.

namespace talvoren::ofx {

template <class Record>
class PeriodicPresets {
  public:
    using ListSource = typename ProfileSelector<Record>::ListSource;

    PeriodicPresets(PresetLogTexts texts, ListSource source) : presets_(texts, source) {}

    // The ids and texts of the section's group, selector and period.
    struct Texts {
        const char* group_name;
        const char* group_text;
        const char* selector_name;
        const char* selector_hint;
        const char* period_id;
        const char* period_hint;
    };

    // The section's group holding, in page order, the selector, the period (1..120 frames,
    // evaluated on change) and the sliders; the caller adds its checkboxes to it.
    static OFX::GroupParamDescriptor* describe(OFX::ImageEffectDescriptor& descriptor,
                                               OFX::PageParamDescriptor* page, const Texts& texts,
                                               const Record& defaults, SliderRows<Record> sliders) {
        OFX::GroupParamDescriptor* group =
            define_group_param(descriptor, texts.group_name, texts.group_text, texts.group_text,
                               texts.group_text, texts.group_text);
        OFX::StrChoiceParamDescriptor* selector = define_string_choice_param(
            descriptor, texts.selector_name, "Profile", texts.selector_hint, page, group);
        selector->setAnimates(false);
        define_int_param(descriptor, texts.period_id, "Period", texts.period_hint, page, group,
                         defaults.period, 1, 120, true);
        define_sliders(descriptor, sliders, defaults, page, group);
        return group;
    }

    void fetch(OFX::ImageEffect& effect, const Texts& texts, SliderRows<Record> sliders) {
        period_ = fetch_param<OFX::IntParam>(effect, texts.period_id);
        presets_.fetch(effect, texts.selector_name, sliders);
    }

    std::optional<Record> rebuild() {
        std::optional<Record> default_preset = presets_.rebuild();
        if (period_ && default_preset) {
            period_->setDefault(default_preset->period);
        }
        return default_preset;
    }

    std::optional<Record> select() {
        std::optional<Record> chosen = presets_.select();
        if (period_ && chosen) {
            period_->deleteAllKeys();
            period_->setValue(chosen->period);
        }
        return chosen;
    }

    // Whether the selector stands on a preset, after hiding or showing the rows.
    bool update_sliders_visibility() {
        presets_.update_sliders_visibility();
        const bool secret = !custom();
        if (period_) {
            period_->setIsSecret(secret);
        }
        return secret;
    }

    bool custom() const { return presets_.value() == states::custom_preset_id; }

    // The record at render time (see ProfileSelector::apply); under "custom" with the period at
    // `time`. The record keeps its available flag, which a preset's record does not carry.
    void apply(Record& record, double time) const {
        const bool available = record.available;
        const bool from_rows = custom();
        presets_.apply(record, time);
        if (from_rows && period_) {
            record.period = period_->getValueAtTime(time);
        }
        record.available = available;
    }

  private:
    ProfileSelector<Record> presets_;
    OFX::IntParam* period_ = nullptr;
};

}  // namespace talvoren::ofx
