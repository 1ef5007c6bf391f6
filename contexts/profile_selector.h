#pragma once

#include <string>
#include <vector>

#include "contexts/param_fetch.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/param_instances.h"
#include "platform/error.h"
#include "platform/log.h"
#include "states/profile_repository.h"

// The protocol the preset-driven contexts share: a string-choice selector over the presets of
// the effect's repository (kind -1) in front of a set of sliders. "custom" shows the sliders and
// reads them; a preset hides them and supplies the whole record. Each context describes its
// sliders once, in a table of PresetSlider rows.

namespace talvoren::ofx {

// One slider a preset sets: its parameter id, the float it stands for in the record, and
// whether its visibility (and its key frames) follow the selector.
template <class Record>
struct PresetSlider {
    const char* name;
    float& (*field)(Record&);
    bool follows_selector;
};

// The texts a context logs; each takes one %s.
struct PresetLogTexts {
    const char* missing_repository;  // with the repository Error's message
    const char* missing_preset;      // with the selector's value
};

template <class Record>
class ProfileSelector {
  public:
    using List = states::ProfileListOf<Record>;

    struct BoundSlider {
        OFX::DoubleParam* param;
        float& (*field)(Record&);
    };

    explicit ProfileSelector(PresetLogTexts texts) : texts_(texts) {}

    // Fetches the selector; null when the instance lacks it.
    void fetch_selector(OFX::ImageEffect& effect, const std::string& name) {
        selector_ = fetch_param<OFX::StrChoiceParam>(effect, name);
    }
    // Fetches one slider of the table; the ones that follow the selector join `sliders` in
    // the order of fetching. Returns the parameter, null when the instance lacks it.
    OFX::DoubleParam* fetch_slider(OFX::ImageEffect& effect, const PresetSlider<Record>& row) {
        OFX::DoubleParam* param = fetch_param<OFX::DoubleParam>(effect, row.name);
        if (param) {
            bound_.push_back({param, row.field});
            if (row.follows_selector) {
                sliders_.push_back(param);
            }
        }
        return param;
    }

    OFX::StrChoiceParam* selector() const { return selector_; }
    const std::vector<OFX::DoubleParam*>& sliders() const { return sliders_; }

    // The selector's value; "custom" without a selector.
    std::string value() const {
        return selector_ ? selector_->getValue() : states::custom_preset_id;
    }

    // Rebuilds the selector's options from the repository: "custom", then every preset with an
    // id and a name. The list's default preset (else the first accepted one) becomes the
    // selector's default and gives the sliders their defaults. An empty selector takes the
    // default preset, when it is one of the options.
    void rebuild() {
        if (!selector_) {
            return;
        }
        selector_->deleteAllKeys();
        if (selector_->getNOptions() > 0) {
            selector_->resetOptions();
        }
        const Expected<List> list = find_list();
        if (!list) {
            return;
        }
        selector_->appendOption(states::custom_preset_id, states::custom_preset_label);
        std::string default_id = list->default_id;
        bool default_listed = false;
        int accepted = 0;
        for (const auto& item : list->profiles) {
            if (item.id.empty() || item.name.empty()) {
                continue;
            }
            selector_->appendOption(item.id, item.name);
            if (accepted == 0 && default_id.empty()) {
                default_id = item.id;
            }
            if (item.id == default_id) {
                default_listed = true;
                selector_->setDefault(item.id);
                Record record = item.profile;
                for (const BoundSlider& slider : bound_) {
                    slider.param->setDefault(static_cast<double>(slider.field(record)));
                }
            }
            ++accepted;
        }
        // A default id that names no preset would be a value the selector does not offer.
        if (default_listed && selector_->getValue().empty()) {
            selector_->setValue(default_id);
        }
    }

    // Shows the sliders only while the selector stands on "custom".
    void update_sliders_visibility() {
        if (!selector_) {
            return;
        }
        const bool hidden = selector_->getValue() != states::custom_preset_id;
        for (OFX::DoubleParam* slider : sliders_) {
            slider->setIsSecret(hidden);
        }
    }

    // The user chose a preset: the sliders that follow the selector lose their key frames and
    // every slider of the table takes the preset's value. Nothing happens for "custom" or an id
    // that names no preset.
    void select() {
        if (!selector_) {
            return;
        }
        const Expected<List> list = find_list();
        if (!list) {
            return;
        }
        const std::string chosen = selector_->getValue();
        for (const auto& item : list->profiles) {
            if (item.id != chosen) {
                continue;
            }
            for (OFX::DoubleParam* slider : sliders_) {
                slider->deleteAllKeys();
            }
            Record record = item.profile;
            for (const BoundSlider& slider : bound_) {
                slider.param->setValue(static_cast<double>(slider.field(record)));
            }
            return;
        }
    }

    // The record at render time. "custom": every slider present is read at `time` into its
    // field. A preset: the whole preset record replaces `record`, and true is returned so that
    // the context can set the fields its parameters keep. A missing repository or preset is
    // logged and leaves `record` as it was.
    bool apply(Record& record, double time) const {
        const std::string chosen = value();
        if (chosen == states::custom_preset_id) {
            for (const BoundSlider& slider : bound_) {
                slider.field(record) = static_cast<float>(slider.param->getValueAtTime(time));
            }
            return false;
        }
        const Expected<List> list = find_list();
        if (!list) {
            return false;
        }
        const Expected<typename List::item_type> item = list->find(chosen);
        if (!item) {
            log_message(LogLevel::warning, texts_.missing_preset, chosen.c_str());
            return false;
        }
        record = item->profile;
        return true;
    }

  private:
    Expected<List> find_list() const {
        Expected<List> list = states::find_profile_repository<Record>(-1);
        if (!list) {
            log_message(LogLevel::warning, texts_.missing_repository,
                        list.error().message().c_str());
        }
        return list;
    }

    PresetLogTexts texts_;
    OFX::StrChoiceParam* selector_ = nullptr;
    std::vector<BoundSlider> bound_;
    std::vector<OFX::DoubleParam*> sliders_;
};

}  // namespace talvoren::ofx
