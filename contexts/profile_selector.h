#pragma once

#include <optional>
#include <string>

#include "contexts/bound_rows.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/param_instances.h"
#include "platform/error.h"
#include "platform/log.h"
#include "states/profile_repository.h"

// The protocol the preset-driven contexts share: a string-choice selector over the presets of
// the effect's repository (kind -1) in front of the context's rows, sliders and choice lists.
// "custom" shows the rows that follow the selector and reads every row; a preset hides them and
// supplies the whole record, and only the rows that keep their parameter are read from it.

namespace talvoren::ofx {

// The texts a context logs; each takes one %s.
struct PresetLogTexts {
    const char* missing_repository;  // with the repository Error's message
    const char* missing_preset;      // with the selector's value
};

// `List` is the record's preset list type; `source` supplies it (the repository's plain list
// unless told otherwise).
template <class Record, class List = states::ProfileListOf<Record>>
class ProfileSelector {
  public:
    using ListSource = Expected<List> (*)();

    explicit ProfileSelector(PresetLogTexts texts, ListSource source = &plain_list)
        : texts_(texts), source_(source) {}

    // Fetches the selector and the rows' parameters; each is skipped when the instance lacks it.
    void fetch(OFX::ImageEffect& effect, const char* selector_id, SliderRows<Record> sliders,
               ChoiceRows<Record> choices = {}) {
        rows_.fetch(effect, sliders);
        rows_.fetch(effect, choices);
        selector_ = fetch_param<OFX::StrChoiceParam>(effect, selector_id);
    }

    // The selector's value; "custom" without a selector.
    std::string value() const {
        return selector_ ? selector_->getValue() : states::custom_preset_id;
    }

    // Rebuilds the selector's options from the repository: "custom", then every preset with an
    // id and a name. The list's default preset (else the first accepted one) becomes the
    // selector's default and gives every row its default. An empty selector takes the
    // default preset, when it is one of the options. Returns the default preset's record, for
    // the parameters a context keeps beside the rows.
    std::optional<Record> rebuild() {
        if (!selector_) {
            return std::nullopt;
        }
        selector_->deleteAllKeys();
        if (selector_->getNOptions() > 0) {
            selector_->resetOptions();
        }
        const Expected<List> list = find_list();
        if (!list) {
            return std::nullopt;
        }
        selector_->appendOption(states::custom_preset_id, states::custom_preset_label);
        std::string default_id = list->default_id;
        std::optional<Record> default_record;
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
                default_record = item.profile;
                selector_->setDefault(item.id);
                rows_.set_defaults(item.profile);
            }
            ++accepted;
        }
        // A default id that names no preset would be a value the selector does not offer.
        if (default_record && selector_->getValue().empty()) {
            selector_->setValue(default_id);
        }
        return default_record;
    }

    // Shows the rows that follow the selector only while it stands on "custom".
    void update_sliders_visibility() {
        if (!selector_) {
            return;
        }
        rows_.set_secret(selector_->getValue() != states::custom_preset_id,
                         RowSet::following_selector);
    }

    // The user chose a preset: the rows that follow the selector lose their key frames and every
    // row takes the preset's value. Nothing happens for "custom" or an id that names no preset.
    // Returns the chosen preset's record.
    std::optional<Record> select() {
        if (!selector_) {
            return std::nullopt;
        }
        const Expected<List> list = find_list();
        if (!list) {
            return std::nullopt;
        }
        const std::string chosen = selector_->getValue();
        for (const auto& item : list->profiles) {
            if (item.id != chosen) {
                continue;
            }
            rows_.delete_keys(RowSet::following_selector);
            rows_.set_values(item.profile);
            return item.profile;
        }
        return std::nullopt;
    }

    // The record at render time. "custom": every row present is read into its field. A preset:
    // the whole preset record replaces `record`, then the rows that keep their parameter are read
    // into it. A missing repository or preset is logged and leaves `record` as it was.
    void apply(Record& record, double time) const {
        const std::string chosen = value();
        if (chosen == states::custom_preset_id) {
            rows_.store(record, time);
            return;
        }
        const Expected<List> list = find_list();
        if (!list) {
            return;
        }
        const Expected<typename List::item_type> item = list->find(chosen);
        if (!item) {
            log_message(LogLevel::warning, texts_.missing_preset, chosen.c_str());
            return;
        }
        record = item->profile;
        rows_.store(record, time, RowSet::keeping_param);
    }

  private:
    static Expected<List> plain_list() { return states::find_profile_repository<Record>(-1); }

    Expected<List> find_list() const {
        Expected<List> list = source_();
        if (!list) {
            log_message(LogLevel::warning, texts_.missing_repository,
                        list.error().message().c_str());
        }
        return list;
    }

    PresetLogTexts texts_;
    ListSource source_;
    OFX::StrChoiceParam* selector_ = nullptr;
    BoundRows<Record> rows_;
};

}  // namespace talvoren::ofx
