#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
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

    // The period's slider: 1..120 frames, evaluated on change.
    static void define_period(OFX::ImageEffectDescriptor& descriptor, const char* id,
                              const char* hint, std::int32_t default_value,
                              OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group) {
        define_int_param(descriptor, id, "Period", hint, page, group, default_value, 1, 120, true);
    }

    void fetch(OFX::ImageEffect& effect, const char* selector_id, const char* period_id,
               SliderRows<Record> sliders) {
        period_ = fetch_param<OFX::IntParam>(effect, period_id);
        presets_.fetch(effect, selector_id, sliders);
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
    // `time`.
    void apply(Record& record, double time) const {
        const bool from_rows = custom();
        presets_.apply(record, time);
        if (from_rows && period_) {
            record.period = period_->getValueAtTime(time);
        }
    }

  private:
    ProfileSelector<Record> presets_;
    OFX::IntParam* period_ = nullptr;
};

}  // namespace talvoren::ofx
