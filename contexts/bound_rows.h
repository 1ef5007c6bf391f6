#pragma once

#include <string_view>
#include <vector>

#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/param_instances.h"

// An instance's parameters of a context's rows, each beside its row. A row whose parameter the
// instance lacks (or has with another type) is left out, so every operation skips it.

namespace talvoren::ofx {

// The rows an operation takes (see SliderRow for following the selector).
enum class RowSet { all, following_selector, keeping_param };

template <class Record>
class BoundRows {
  public:
    // Sliders first, then choice lists, each in the rows' order.
    void fetch(OFX::ImageEffect& effect, SliderRows<Record> rows) {
        for (const SliderRow<Record>& row : rows) {
            if (OFX::DoubleParam* param = fetch_param<OFX::DoubleParam>(effect, row.id)) {
                sliders_.push_back({param, &row});
            }
        }
    }
    void fetch(OFX::ImageEffect& effect, ChoiceRows<Record> rows) {
        for (const ChoiceRow<Record>& row : rows) {
            if (OFX::ChoiceParam* param = fetch_param<OFX::ChoiceParam>(effect, row.id)) {
                choices_.push_back({param, &row});
            }
        }
    }

    // The slider of that id; null when it was not fetched.
    OFX::DoubleParam* slider(std::string_view id) const {
        for (const Bound<OFX::DoubleParam, SliderRow<Record>>& bound : sliders_) {
            if (id == bound.row->id) {
                return bound.param;
            }
        }
        return nullptr;
    }

    // Each parameter's value into its field, narrowed to float for the sliders: sliders at
    // `time`, choice lists at their current value (the lists do not animate).
    void store(Record& record, double time, RowSet set = RowSet::all) const {
        for (const auto& bound : sliders_) {
            if (takes(set, *bound.row)) {
                bound.row->setting(record).value =
                    static_cast<float>(bound.param->getValueAtTime(time));
            }
        }
        for (const auto& bound : choices_) {
            if (takes(set, *bound.row)) {
                bound.row->field(record) = bound.param->getValue();
            }
        }
    }

    // Every parameter's default from its field of `record`.
    void set_defaults(Record record) const {
        for (const auto& bound : sliders_) {
            bound.param->setDefault(static_cast<double>(bound.row->setting(record).value));
        }
        for (const auto& bound : choices_) {
            bound.param->setDefault(bound.row->field(record));
        }
    }

    // Every parameter's value from its field of `record`.
    void set_values(Record record) const {
        for (const auto& bound : sliders_) {
            bound.param->setValue(static_cast<double>(bound.row->setting(record).value));
        }
        for (const auto& bound : choices_) {
            bound.param->setValue(bound.row->field(record));
        }
    }

    void set_secret(bool secret, RowSet set) const {
        for_each_param(set, [secret](OFX::ValueParam& param) { param.setIsSecret(secret); });
    }

    void delete_keys(RowSet set) const {
        for_each_param(set, [](OFX::ValueParam& param) { param.deleteAllKeys(); });
    }

  private:
    template <class Param, class Row>
    struct Bound {
        Param* param;
        const Row* row;
    };

    template <class Row>
    static bool takes(RowSet set, const Row& row) {
        switch (set) {
            case RowSet::all:
                return true;
            case RowSet::following_selector:
                return row.follows_selector;
            case RowSet::keeping_param:
                return !row.follows_selector;
        }
        return false;
    }

    template <class Action>
    void for_each_param(RowSet set, Action action) const {
        for (const auto& bound : sliders_) {
            if (takes(set, *bound.row)) {
                action(*bound.param);
            }
        }
        for (const auto& bound : choices_) {
            if (takes(set, *bound.row)) {
                action(*bound.param);
            }
        }
    }

    std::vector<Bound<OFX::DoubleParam, SliderRow<Record>>> sliders_;
    std::vector<Bound<OFX::ChoiceParam, ChoiceRow<Record>>> choices_;
};

}  // namespace talvoren::ofx
