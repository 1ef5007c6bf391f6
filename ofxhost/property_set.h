#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "ofxsupport/ofx_core.h"

namespace ofxhost {

// The order matches the alternatives of PropertyValue.
enum class PropertyType { pointer, string, floating, integer };

using PropertyValue = std::variant<void*, std::string, double, int>;

// One property set of the host: typed, multi-dimensional properties with their OpenFX defaults.
// A property has a fixed dimension or a variable one (dimension 0 at definition); a variable
// property grows when a value is set at the index just past its end. Strings handed out by the
// property suite stay valid until that property is set again or the set is destroyed.
class PropertySet {
  public:
    PropertySet() = default;
    PropertySet(const PropertySet&) = delete;
    PropertySet& operator=(const PropertySet&) = delete;

    OfxPropertySetHandle handle() { return reinterpret_cast<OfxPropertySetHandle>(this); }
    static PropertySet* from_handle(OfxPropertySetHandle handle) {
        return reinterpret_cast<PropertySet*>(handle);
    }

    // Defines (or redefines) a property; dimension 0 makes it variable. Every default must
    // have the property's type.
    void define(const std::string& name, PropertyType type, int dimension,
                std::vector<PropertyValue> defaults);
    void define_string(const std::string& name, const std::string& value);
    void define_int(const std::string& name, int value);
    void define_double(const std::string& name, double value);
    void define_pointer(const std::string& name, void* value);
    // Drops properties, so the set behaves as a host that never knew them.
    void forget(const std::set<std::string>& names);
    // Replaces this set's properties with copies of another's.
    void copy_from(const PropertySet& other);

    // The suite's operations, answering the OpenFX status.
    OfxStatus set(const char* name, int index, PropertyValue value);
    OfxStatus set_n(const char* name, int count, const std::vector<PropertyValue>& values);
    OfxStatus get(const char* name, int index, PropertyType type, PropertyValue& value) const;
    // For strings: a pointer to the stored text.
    OfxStatus get_string_pointer(const char* name, int index, char** value);
    OfxStatus dimension(const char* name, int& count) const;
    OfxStatus reset(const char* name);

    // Host-side access; throws HostError when the property is missing or of another type.
    bool contains(const std::string& name) const;
    std::string get_string(const std::string& name, int index = 0) const;
    int get_int(const std::string& name, int index = 0) const;
    double get_double(const std::string& name, int index = 0) const;
    void* get_pointer(const std::string& name, int index = 0) const;
    std::vector<std::string> get_strings(const std::string& name) const;
    std::vector<int> get_ints(const std::string& name) const;
    std::vector<double> get_doubles(const std::string& name) const;
    int get_dimension(const std::string& name) const;
    void set_string(const std::string& name, const std::string& value, int index = 0);
    void set_int(const std::string& name, int value, int index = 0);
    void set_pointer(const std::string& name, void* value, int index = 0);

  private:
    struct Property {
        PropertyType type;
        bool variable;
        std::vector<PropertyValue> values;
        std::vector<PropertyValue> defaults;
    };

    const Property& require(const std::string& name, PropertyType type) const;
    template <class T>
    std::vector<T> all_values(const std::string& name, PropertyType type) const;
    void set_or_throw(const std::string& name, int index, PropertyValue value);

    mutable std::mutex mutex_;
    std::map<std::string, Property, std::less<>> properties_;
};

}  // namespace ofxhost
