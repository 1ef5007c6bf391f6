/*
 * Stores named, typed lists of values behind one mutex and serves them in two styles. The calls
 * that take a C string return an OfxStatus, and the std::string getters and setters build on them
 * and throw HostError instead. A property is either variable, so that it can grow, or fixed to the
 * number of values it was defined with. Its defaults are stored beside its current values, which
 * is what reset goes back to.
 */
#include "ofxhost/property_set.h"

#include <algorithm>
#include <utility>

#include "ofxhost/host_error.h"

namespace ofxhost {
namespace {

// Compares the variant's index with the enum's number, so the enumerators of PropertyType must
// stay in the same order as the alternatives of PropertyValue.
bool has_type(const PropertyValue& value, PropertyType type) {
    return value.index() == static_cast<std::size_t>(type);
}

}  // namespace

void PropertySet::define(const std::string& name, PropertyType type, int dimension,
                         std::vector<PropertyValue> defaults) {
    // Checked before the lock and before anything is stored, so a wrong default throws and leaves
    // the set as it was.
    for (const PropertyValue& value : defaults) {
        if (!has_type(value, type)) {
            throw HostError("default of property " + name + " has the wrong type");
        }
    }
    std::lock_guard lock(mutex_);
    // Replaces an earlier property of the same name, values included. dimension is only tested for
    // 0, which means variable; the size of a fixed property is the number of defaults. The list is
    // stored twice, as current values and as defaults, and set changes only the first.
    properties_[name] = Property{type, dimension == 0, defaults, defaults};
}

void PropertySet::define_string(const std::string& name, const std::string& value) {
    define(name, PropertyType::string, 1, {value});
}

void PropertySet::define_int(const std::string& name, int value) {
    // The braces build a list with one element. With parentheses, a vector of value elements would
    // come out instead.
    define(name, PropertyType::integer, 1, {value});
}

void PropertySet::define_double(const std::string& name, double value) {
    define(name, PropertyType::floating, 1, {value});
}

void PropertySet::define_pointer(const std::string& name, void* value) {
    define(name, PropertyType::pointer, 1, {value});
}

// Names that are not defined are skipped without an error.
void PropertySet::forget(const std::set<std::string>& names) {
    std::lock_guard lock(mutex_);
    for (const std::string& name : names) {
        properties_.erase(name);
    }
}

void PropertySet::copy_from(const PropertySet& other) {
    // Copying onto itself has to stop here, or the scoped_lock below would be given the same mutex
    // twice.
    if (&other == this) {
        return;
    }
    // Takes both mutexes with deadlock avoidance, so two sets may copy from each other at the same
    // time. The whole content is replaced, and defaults come along with values: reset on the copy
    // goes back to the source's defaults, not to the values copied.
    std::scoped_lock lock(mutex_, other.mutex_);
    properties_ = other.properties_;
}

// The checks run in a fixed order, name, type, index, and the first that fails decides the status.
// Nothing is changed on failure.
OfxStatus PropertySet::set(const char* name, int index, PropertyValue value) {
    std::lock_guard lock(mutex_);
    auto found = properties_.find(std::string_view(name));
    if (found == properties_.end()) {
        return kOfxStatErrUnknown;
    }
    Property& property = found->second;
    if (!has_type(value, property.type)) {
        return kOfxStatErrValue;
    }
    if (index < 0) {
        return kOfxStatErrBadIndex;
    }
    const auto position = static_cast<std::size_t>(index);
    if (position < property.values.size()) {
        // Appending is allowed only directly behind the last value, so no gaps arise: a variable
        // property with two values takes index 2 as its third value but refuses index 3. A fixed
        // one with two values refuses both.
        property.values[position] = std::move(value);
    } else if (position == property.values.size() && property.variable) {
        property.values.push_back(std::move(value));
    } else {
        return kOfxStatErrBadIndex;
    }
    return kOfxStatOK;
}

// Sets several values or none: count and every type are checked before the first write, so a
// failed call leaves the old values whole.
OfxStatus PropertySet::set_n(const char* name, int count,
                             const std::vector<PropertyValue>& values) {
    std::lock_guard lock(mutex_);
    auto found = properties_.find(std::string_view(name));
    if (found == properties_.end()) {
        return kOfxStatErrUnknown;
    }
    Property& property = found->second;
    if (count < 0 || static_cast<std::size_t>(count) != values.size()) {
        return kOfxStatErrBadIndex;
    }
    for (const PropertyValue& value : values) {
        if (!has_type(value, property.type)) {
            return kOfxStatErrValue;
        }
    }
    // A variable property takes on exactly the new list, and an empty one clears it. A fixed
    // property keeps its size: two values written to one of three replace the first two and leave
    // the third.
    if (property.variable) {
        property.values = values;
    } else if (values.size() > property.values.size()) {
        return kOfxStatErrBadIndex;
    } else {
        std::copy(values.begin(), values.end(), property.values.begin());
    }
    return kOfxStatOK;
}

// Copies the value out under the lock, so the result does not depend on later changes. value is
// written only on success.
OfxStatus PropertySet::get(const char* name, int index, PropertyType type,
                           PropertyValue& value) const {
    std::lock_guard lock(mutex_);
    auto found = properties_.find(std::string_view(name));
    if (found == properties_.end()) {
        return kOfxStatErrUnknown;
    }
    const Property& property = found->second;
    if (property.type != type) {
        return kOfxStatErrValue;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= property.values.size()) {
        return kOfxStatErrBadIndex;
    }
    value = property.values[static_cast<std::size_t>(index)];
    return kOfxStatOK;
}

// Hands out a pointer into the stored string instead of a copy. It holds only while that string
// stays in place: setting the value again, appending to the list, reset, define or forget can end
// it. The method is not const because data() gives a writable char pointer only on a non-const
// string.
OfxStatus PropertySet::get_string_pointer(const char* name, int index, char** value) {
    std::lock_guard lock(mutex_);
    auto found = properties_.find(std::string_view(name));
    if (found == properties_.end()) {
        return kOfxStatErrUnknown;
    }
    Property& property = found->second;
    if (property.type != PropertyType::string) {
        return kOfxStatErrValue;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= property.values.size()) {
        return kOfxStatErrBadIndex;
    }
    *value = std::get<std::string>(property.values[static_cast<std::size_t>(index)]).data();
    return kOfxStatOK;
}

OfxStatus PropertySet::dimension(const char* name, int& count) const {
    std::lock_guard lock(mutex_);
    auto found = properties_.find(std::string_view(name));
    if (found == properties_.end()) {
        return kOfxStatErrUnknown;
    }
    // The current number of values, so it grows and shrinks with a variable property.
    count = static_cast<int>(found->second.values.size());
    return kOfxStatOK;
}

OfxStatus PropertySet::reset(const char* name) {
    std::lock_guard lock(mutex_);
    auto found = properties_.find(std::string_view(name));
    if (found == properties_.end()) {
        return kOfxStatErrUnknown;
    }
    // Restores the count as well: a list that was defined empty and later filled is empty again.
    found->second.values = found->second.defaults;
    return kOfxStatOK;
}

bool PropertySet::contains(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return properties_.count(name) != 0;
}

// Does not lock. The caller must hold mutex_ and use the reference only while it does, as
// all_values does.
const PropertySet::Property& PropertySet::require(const std::string& name,
                                                  PropertyType type) const {
    auto found = properties_.find(name);
    if (found == properties_.end()) {
        throw HostError("no property " + name);
    }
    if (found->second.type != type) {
        throw HostError("property " + name + " has another type");
    }
    return found->second;
}

// Holds the lock over the whole loop, so the list is one consistent state even if another thread
// sets values. T must be the alternative that belongs to type, or std::get throws.
template <class T>
std::vector<T> PropertySet::all_values(const std::string& name, PropertyType type) const {
    std::lock_guard lock(mutex_);
    std::vector<T> result;
    for (const PropertyValue& value : require(name, type).values) {
        result.push_back(std::get<T>(value));
    }
    return result;
}

// Takes no lock of its own, because get does. An unknown name, a wrong type and an index out of
// range all end in the same HostError; the other single-value getters work alike.
std::string PropertySet::get_string(const std::string& name, int index) const {
    PropertyValue value;
    if (get(name.c_str(), index, PropertyType::string, value) != kOfxStatOK) {
        throw HostError("no string " + name + "[" + std::to_string(index) + "]");
    }
    return std::get<std::string>(value);
}

int PropertySet::get_int(const std::string& name, int index) const {
    PropertyValue value;
    if (get(name.c_str(), index, PropertyType::integer, value) != kOfxStatOK) {
        throw HostError("no int " + name + "[" + std::to_string(index) + "]");
    }
    return std::get<int>(value);
}

double PropertySet::get_double(const std::string& name, int index) const {
    PropertyValue value;
    if (get(name.c_str(), index, PropertyType::floating, value) != kOfxStatOK) {
        throw HostError("no double " + name + "[" + std::to_string(index) + "]");
    }
    return std::get<double>(value);
}

void* PropertySet::get_pointer(const std::string& name, int index) const {
    PropertyValue value;
    if (get(name.c_str(), index, PropertyType::pointer, value) != kOfxStatOK) {
        throw HostError("no pointer " + name + "[" + std::to_string(index) + "]");
    }
    return std::get<void*>(value);
}

std::vector<std::string> PropertySet::get_strings(const std::string& name) const {
    return all_values<std::string>(name, PropertyType::string);
}

std::vector<int> PropertySet::get_ints(const std::string& name) const {
    return all_values<int>(name, PropertyType::integer);
}

std::vector<double> PropertySet::get_doubles(const std::string& name) const {
    return all_values<double>(name, PropertyType::floating);
}

// Fails only for an unknown name; the type of the property does not matter.
int PropertySet::get_dimension(const std::string& name) const {
    int count = 0;
    if (dimension(name.c_str(), count) != kOfxStatOK) {
        throw HostError("no property " + name);
    }
    return count;
}

// Puts the numeric status into the message, which tells an unknown name, a wrong type and a bad
// index apart. An index just behind the last value still appends to a variable property.
void PropertySet::set_or_throw(const std::string& name, int index, PropertyValue value) {
    const OfxStatus status = set(name.c_str(), index, std::move(value));
    if (status != kOfxStatOK) {
        throw HostError("setting " + name + "[" + std::to_string(index) + "] failed with status " +
                        std::to_string(status));
    }
}

void PropertySet::set_string(const std::string& name, const std::string& value, int index) {
    set_or_throw(name, index, value);
}

void PropertySet::set_int(const std::string& name, int value, int index) {
    set_or_throw(name, index, value);
}

void PropertySet::set_pointer(const std::string& name, void* value, int index) {
    set_or_throw(name, index, value);
}

}  // namespace ofxhost
