/*
 * Holds one parameter's value, either a constant or a set of key frames, plus the mark of an
 * unreported edit. While keys_ is empty, reads return value_; from the first key on, data_at
 * answers from keys_ alone. The public methods lock mutex_, and data_at relies on its caller
 * holding it. Edit marks are numbers from a counter shared by all parameters, which lets edits to
 * different parameters be put in order.
 */
#include "ofxhost/param_value.h"

#include <atomic>
#include <cstddef>
#include <iterator>

#include "ofxsupport/ofx_names.h"

namespace ofxhost {
namespace {

std::atomic<std::uint64_t> edit_counter{0};

ParamData interpolate(const ParamData& before, const ParamData& after, double weight) {
    const auto* from = std::get_if<std::vector<double>>(&before);
    const auto* to = std::get_if<std::vector<double>>(&after);
    // Ints and text cannot be blended, nor can vectors of different length; the earlier key's data
    // is returned instead.
    if (!from || !to || from->size() != to->size()) {
        return before;
    }
    std::vector<double> mixed(from->size());
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        // From 10 to 20 at weight 0.25 this gives 12.5.
        mixed[i] = (*from)[i] + ((*to)[i] - (*from)[i]) * weight;
    }
    return mixed;
}

}  // namespace

bool ParamValue::reset(const std::string& type, const PropertySet& properties) {
    std::optional<ParamData> initial;
    if (type == kOfxParamTypeDouble || type == kOfxParamTypeDouble2D) {
        initial = properties.get_doubles(kOfxParamPropDefault);
    } else if (type == kOfxParamTypeInteger || type == kOfxParamTypeBoolean ||
               type == kOfxParamTypeChoice) {
        initial = properties.get_ints(kOfxParamPropDefault);
    } else if (type == kOfxParamTypeStrChoice || type == kOfxParamTypeString) {
        initial = properties.get_string(kOfxParamPropDefault);
    }
    std::lock_guard lock(mutex_);
    value_ = std::move(initial);
    keys_.clear();
    return value_.has_value();
}

bool ParamValue::has_value() const {
    std::lock_guard lock(mutex_);
    return value_.has_value();
}

ParamData ParamValue::at(double time) const {
    std::lock_guard lock(mutex_);
    // data_at returns a reference, so a blended result needs a home that outlives that call; it is
    // copied out before the lock is released.
    ParamData scratch;
    return data_at(time, scratch);
}

const char* ParamValue::string_at(double time) const {
    std::lock_guard lock(mutex_);
    ParamData scratch;
    const auto* text = std::get_if<std::string>(&data_at(time, scratch));
    return text ? text->c_str() : nullptr;
}

void ParamValue::set(ParamData data, double time) {
    std::lock_guard lock(mutex_);
    if (keys_.empty()) {
        value_ = std::move(data);
    } else {
        // With keys present a change to value_ would not be seen, so the data goes into a key at
        // this time, replacing one already there.
        keys_[time] = std::move(data);
    }
}

void ParamValue::set_key(double time, ParamData data) {
    std::lock_guard lock(mutex_);
    keys_[time] = std::move(data);
}

unsigned int ParamValue::key_count() const {
    std::lock_guard lock(mutex_);
    return static_cast<unsigned int>(keys_.size());
}

std::optional<double> ParamValue::key_time(unsigned int nth) const {
    std::lock_guard lock(mutex_);
    if (nth >= keys_.size()) {
        return std::nullopt;
    }
    return std::next(keys_.begin(), nth)->first;
}

std::optional<int> ParamValue::key_index(double time, int direction) const {
    std::lock_guard lock(mutex_);
    auto index_of = [this](std::map<double, ParamData>::const_iterator key) {
        return static_cast<int>(std::distance(keys_.begin(), key));
    };
    // Zero asks for a key exactly at the time, a positive direction for the next one strictly
    // after it, a negative one for the last strictly before it. With keys at 0, 10 and 20, time 10
    // gives index 1, 2 and 0 respectively.
    if (direction == 0) {
        const auto key = keys_.find(time);
        return key == keys_.end() ? std::nullopt : std::optional<int>(index_of(key));
    }
    if (direction > 0) {
        const auto key = keys_.upper_bound(time);
        return key == keys_.end() ? std::nullopt : std::optional<int>(index_of(key));
    }
    const auto key = keys_.lower_bound(time);
    return key == keys_.begin() ? std::nullopt : std::optional<int>(index_of(std::prev(key)));
}

bool ParamValue::delete_key(double time) {
    std::lock_guard lock(mutex_);
    const auto key = keys_.find(time);
    if (key == keys_.end()) {
        return false;
    }
    // The last key's data becomes the constant; without this, the older value_ would show again
    // once the keys are gone.
    if (keys_.size() == 1) {
        value_ = key->second;
    }
    keys_.erase(key);
    return true;
}

bool ParamValue::delete_all_keys(double time) {
    std::lock_guard lock(mutex_);
    if (keys_.empty()) {
        return false;
    }
    ParamData scratch;
    // Freezes the value seen at this time. It must be copied before the keys are cleared, since
    // data_at may return a reference into them.
    value_ = data_at(time, scratch);
    keys_.clear();
    return true;
}

void ParamValue::mark_edited() {
    // Incrementing first makes 1 the lowest mark, which leaves 0 free to mean no edit.
    const std::uint64_t sequence = ++edit_counter;
    std::lock_guard lock(mutex_);
    edit_ = sequence;
}

std::uint64_t ParamValue::take_edit() {
    std::lock_guard lock(mutex_);
    const std::uint64_t sequence = edit_;
    edit_ = 0;
    return sequence;
}

const ParamData& ParamValue::data_at(double time, ParamData& scratch) const {
    if (keys_.empty()) {
        return value_ ? *value_ : scratch;
    }
    // Finds the first key at or after the time. Before the first key its value holds, and after
    // the last key the last value holds.
    const auto after = keys_.lower_bound(time);
    if (after == keys_.begin()) {
        return after->second;
    }
    if (after == keys_.end()) {
        return std::prev(after)->second;
    }
    if (after->first == time) {
        return after->second;
    }
    const auto before = std::prev(after);
    // With keys of 10 at time 0 and 30 at time 20, time 5 has weight 0.25 and yields 15. The
    // divisor cannot be zero, as map keys are distinct.
    const double weight = (time - before->first) / (after->first - before->first);
    scratch = interpolate(before->second, after->second, weight);
    // Data other than doubles steps, keeping the earlier key's value until the next key. Returning
    // the stored element rather than scratch also keeps the pointer from string_at valid after
    // that call ends.
    return std::holds_alternative<std::vector<double>>(scratch) ? scratch : before->second;
}

}  // namespace ofxhost
