#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ofxhost/property_set.h"

namespace ofxhost {

// A parameter value: ints for integer, Boolean and choice parameters, doubles for double
// parameters (one per dimension), or a string.
using ParamData = std::variant<std::vector<int>, std::vector<double>, std::string>;

// The value of one parameter of an instance and its key frames. Without keys the value holds
// at every time; with keys, doubles are interpolated linearly between neighbouring keys and
// held before the first and after the last, and every other kind steps at each key.
class ParamValue {
  public:
    ParamValue() = default;
    ParamValue(const ParamValue&) = delete;
    ParamValue& operator=(const ParamValue&) = delete;

    // Starts again from the parameter's default property, without keys. False, and no value
    // kept, for a type that holds no value.
    bool reset(const std::string& type, const PropertySet& properties);
    bool has_value() const;

    ParamData at(double time) const;
    // The string at `time`, kept until the value changes; null for a value of another kind.
    const char* string_at(double time) const;
    // Sets the value; a parameter with keys gets (or replaces) the key at `time`.
    void set(ParamData data, double time);
    void set_key(double time, ParamData data);

    unsigned int key_count() const;
    std::optional<double> key_time(unsigned int nth) const;
    // The key at `time` (direction 0), the first after it (1) or the last before it (-1);
    // nothing when there is none.
    std::optional<int> key_index(double time, int direction) const;
    bool delete_key(double time);
    // Drops every key; the value stays what it was at `time`. False when there was none.
    bool delete_all_keys(double time);

    // Plug-in edits not yet reported: mark_edited stamps the value with a process-wide
    // sequence number, take_edit hands it out once (0 when there is none).
    void mark_edited();
    std::uint64_t take_edit();

  private:
    const ParamData& data_at(double time, ParamData& scratch) const;

    mutable std::mutex mutex_;
    std::optional<ParamData> value_;
    std::map<double, ParamData> keys_;
    std::uint64_t edit_ = 0;
};

}  // namespace ofxhost
