/*
 * Gives typed access to the parameters of an effect through host handles. Current and timed values
 * go through the variadic calls of the parameter suite, while hints, flags, defaults and option
 * lists go through the property set fetched when the object is constructed. Values are not cached,
 * so each read asks the host again. Suite calls made here pass their status to one check, which
 * turns a refusal into an exception naming the call and the parameter.
 */
#include "ofxsupport/param_instances.h"

#include <array>
#include <utility>

#include "ofxsupport/exceptions.h"
#include "ofxsupport/host_suites.h"
#include "ofxsupport/ofx_names.h"
#include "ofxsupport/optional_property.h"

namespace OFX {
namespace {

struct TypeName {
    ParamTypeEnum type;
    const char* name;
};

// Serves both lookups below, which scan it in order. Keep the array size in step with the list:
// extra entries fail to compile, but a missing one would leave a null name that the string
// comparison cannot take.
constexpr std::array<TypeName, 16> type_names{{
    {eStringParam, kOfxParamTypeString},
    {eIntParam, kOfxParamTypeInteger},
    {eInt2DParam, kOfxParamTypeInteger2D},
    {eInt3DParam, kOfxParamTypeInteger3D},
    {eDoubleParam, kOfxParamTypeDouble},
    {eDouble2DParam, kOfxParamTypeDouble2D},
    {eDouble3DParam, kOfxParamTypeDouble3D},
    {eRGBParam, kOfxParamTypeRGB},
    {eRGBAParam, kOfxParamTypeRGBA},
    {eBooleanParam, kOfxParamTypeBoolean},
    {eChoiceParam, kOfxParamTypeChoice},
    {eStrChoiceParam, kOfxParamTypeStrChoice},
    {eCustomParam, kOfxParamTypeCustom},
    {eGroupParam, kOfxParamTypeGroup},
    {ePageParam, kOfxParamTypePage},
    {ePushButtonParam, kOfxParamTypePushButton},
}};

// Dereferences the stored pointer as it is, so the host's suites must have been fetched before any
// parameter is used.
const OfxParameterSuiteV1& suite() {
    return *Private::host_suites().parameter;
}

// Anything other than kOfxStatOK throws, and the status is kept in the exception so that callers
// can tell refusals apart. The text reads like: paramGetValue of "gain" failed with status 3.
void check(OfxStatus status, const char* call, const std::string& name) {
    if (status != kOfxStatOK) {
        throw Exception::Suite(status, std::string(call) + " of \"" + name +
                                           "\" failed with status " + std::to_string(status));
    }
}

// Used by the constructor, before the object is complete, which is why handle and name are passed
// in.
PropertySet param_properties(OfxParamHandle handle, const std::string& name) {
    OfxPropertySetHandle properties = nullptr;
    check(suite().paramGetPropertySet(handle, &properties), "paramGetPropertySet", name);
    return PropertySet(properties);
}

// Asks the host for the current count, so it follows earlier appends and resets. With three
// options 0 to 2 pass, while -1 and 3 throw kOfxStatErrBadIndex; on an empty list every index
// throws.
void check_option_index(const PropertySet& properties, int index, const std::string& name) {
    if (index < 0 || index >= properties.propGetDimension(kOfxParamPropChoiceOption)) {
        throw Exception::Suite(kOfxStatErrBadIndex, "option " + std::to_string(index) + " of \"" +
                                                        name + "\" does not exist");
    }
}

// Calls the suite entry directly with the raw handle, so the status has to be checked here.
void reset_property(PropertySet& properties, const char* property, const std::string& name) {
    check(Private::host_suites().property->propReset(properties.getHandle(), property), "propReset",
          name);
}

// The value calls of the suite are C varargs; the handle and the name travel along for the
// error text.
template <class... Args>
void get_value(OfxParamHandle handle, const std::string& name, Args... out) {
    // The pointers go to the host exactly as deduced, with no conversion, so their number and
    // types must fit the parameter: an int* for a double parameter would compile and corrupt
    // memory.
    check(suite().paramGetValue(handle, out...), "paramGetValue", name);
}

template <class... Args>
void get_value_at_time(OfxParamHandle handle, const std::string& name, double time, Args... out) {
    check(suite().paramGetValueAtTime(handle, time, out...), "paramGetValueAtTime", name);
}

template <class... Args>
void set_value(OfxParamHandle handle, const std::string& name, Args... values) {
    // Values must be plain C types. A std::string does not belong in a C variadic call, hence the
    // c_str() in the string setters.
    check(suite().paramSetValue(handle, values...), "paramSetValue", name);
}

template <class... Args>
void set_value_at_time(OfxParamHandle handle, const std::string& name, double time,
                       Args... values) {
    check(suite().paramSetValueAtTime(handle, time, values...), "paramSetValueAtTime", name);
}

// Copies the host's text so that the result does not depend on the host's buffer, and turns a null
// pointer into an empty string, since building a std::string from null is undefined.
std::string to_string(const char* value) {
    return value ? std::string(value) : std::string();
}

}  // namespace

// Needs an exact, case-sensitive match; an unknown name throws kOfxStatErrValue.
ParamTypeEnum mapParamTypeStringToEnum(const std::string& type) {
    for (const TypeName& entry : type_names) {
        if (type == entry.name) {
            return entry.type;
        }
    }
    throw Exception::Suite(kOfxStatErrValue, "unknown parameter type \"" + type + "\"");
}

// Unlike the reverse lookup this does not throw: a type absent from the table gives an empty
// string.
const char* mapParamTypeEnumToString(ParamTypeEnum type) {
    for (const TypeName& entry : type_names) {
        if (type == entry.type) {
            return entry.name;
        }
    }
    return "";
}

// The properties are fetched with name_, not name, which has been moved from by then. Members are
// initialised in the order of their declaration, so name_ has to be declared before properties_.
// If the host refuses, the constructor throws and no object exists.
Param::Param(std::string name, ParamTypeEnum type, OfxParamHandle handle)
    : name_(std::move(name)),
      type_(type),
      handle_(handle),
      properties_(param_properties(handle, name_)) {}

void Param::setHint(const std::string& hint) {
    properties_.propSetString(kOfxParamPropHint, hint);
}

void Param::setIsSecret(bool secret) {
    properties_.propSetInt(kOfxParamPropSecret, secret ? 1 : 0);
}

void Param::setEnabled(bool enabled) {
    properties_.propSetInt(kOfxParamPropEnabled, enabled ? 1 : 0);
}

std::string Param::getHint() const {
    return properties_.propGetString(kOfxParamPropHint);
}

// Any nonzero int counts as true, though the setter writes only 0 or 1.
bool Param::getIsSecret() const {
    return properties_.propGetInt(kOfxParamPropSecret) != 0;
}

bool Param::getIsEnable() const {
    return properties_.propGetInt(kOfxParamPropEnabled) != 0;
}

// Zero means that the parameter has no keyframes.
unsigned int ValueParam::getNumKeys() const {
    unsigned int count = 0;
    check(suite().paramGetNumKeys(getHandle(), &count), "paramGetNumKeys", getName());
    return count;
}

void ValueParam::deleteAllKeys() {
    check(suite().paramDeleteAllKeys(getHandle()), "paramDeleteAllKeys", getName());
}

// The initial 0.0 is never returned in place of a refused read, because get_value throws first.
// The other getters with a local follow the same pattern.
double DoubleParam::getValue() const {
    double value = 0.0;
    get_value(getHandle(), getName(), &value);
    return value;
}

double DoubleParam::getValueAtTime(double time) const {
    double value = 0.0;
    get_value_at_time(getHandle(), getName(), time, &value);
    return value;
}

void DoubleParam::setValue(double value) {
    set_value(getHandle(), getName(), value);
}

// The time comes before the value; both are doubles, so swapping them compiles.
void DoubleParam::setValueAtTime(double time, double value) {
    set_value_at_time(getHandle(), getName(), time, value);
}

// Defaults live in the property set, so this pair uses no value call of the parameter suite.
double DoubleParam::getDefault() const {
    return getPropertySet().propGetDouble(kOfxParamPropDefault);
}

void DoubleParam::setDefault(double value) {
    getPropertySet().propSetDouble(kOfxParamPropDefault, value);
}

// The host writes straight into the caller's variables, with no local in between, so do not rely
// on their contents after an exception.
void Double2DParam::getValue(double& x, double& y) const {
    get_value(getHandle(), getName(), &x, &y);
}

void Double2DParam::getValueAtTime(double time, double& x, double& y) const {
    get_value_at_time(getHandle(), getName(), time, &x, &y);
}

void Double2DParam::setValue(double x, double y) {
    set_value(getHandle(), getName(), x, y);
}

void Double2DParam::setValueAtTime(double time, double x, double y) {
    set_value_at_time(getHandle(), getName(), time, x, y);
}

void Double2DParam::setDefault(double x, double y) {
    getPropertySet().propSetDouble(kOfxParamPropDefault, x, 0);
    getPropertySet().propSetDouble(kOfxParamPropDefault, y, 1);
}

// Only kOfxStatErrUnknown becomes false; another refusal still reaches the caller. The comparison
// sits inside the lambda so that its result, and with it the fallback, is a bool.
bool Double2DParam::getHostHasNativeOverlayHandle() const {
    return Private::read_optional(
        [this] { return getPropertySet().propGetInt(kOfxParamPropHasHostOverlayHandle) != 0; },
        false);
}

int IntValueParam::getValue() const {
    int value = 0;
    get_value(getHandle(), getName(), &value);
    return value;
}

int IntValueParam::getValueAtTime(double time) const {
    int value = 0;
    get_value_at_time(getHandle(), getName(), time, &value);
    return value;
}

void IntValueParam::setValue(int value) {
    set_value(getHandle(), getName(), value);
}

void IntValueParam::setValueAtTime(double time, int value) {
    set_value_at_time(getHandle(), getName(), time, value);
}

int IntValueParam::getDefault() const {
    return getPropertySet().propGetInt(kOfxParamPropDefault);
}

void IntValueParam::setDefault(int value) {
    getPropertySet().propSetInt(kOfxParamPropDefault, value);
}

// The host stores a whole int through the pointer. Passing the address of a bool would let it
// write past that variable, so the value lands in an int and is converted afterwards.
bool BooleanParam::getValue() const {
    int value = 0;
    get_value(getHandle(), getName(), &value);
    return value != 0;
}

bool BooleanParam::getValueAtTime(double time) const {
    int value = 0;
    get_value_at_time(getHandle(), getName(), time, &value);
    return value != 0;
}

void BooleanParam::setValue(bool value) {
    set_value(getHandle(), getName(), value ? 1 : 0);
}

void BooleanParam::setValueAtTime(double time, bool value) {
    set_value_at_time(getHandle(), getName(), time, value ? 1 : 0);
}

bool BooleanParam::getDefault() const {
    return getPropertySet().propGetInt(kOfxParamPropDefault) != 0;
}

void BooleanParam::setDefault(bool value) {
    getPropertySet().propSetInt(kOfxParamPropDefault, value ? 1 : 0);
}

int ChoiceParam::getNOptions() const {
    return getPropertySet().propGetDimension(kOfxParamPropChoiceOption);
}

// The check comes first so that a bad index gives an error naming the option and the parameter.
std::string ChoiceParam::getOption(int index) const {
    check_option_index(getPropertySet(), index, getName());
    return getPropertySet().propGetString(kOfxParamPropChoiceOption, index);
}

// Empties the list so that it can be rebuilt with appendOption, which then starts again from index
// 0. The selected value is not changed by this method.
void ChoiceParam::resetOptions() {
    reset_property(getPropertySet(), kOfxParamPropChoiceOption, getName());
}

// Writes one past the last option: with three present the label goes to index 3.
// check_option_index would reject that index, so it is not used here.
void ChoiceParam::appendOption(const std::string& label) {
    getPropertySet().propSetString(kOfxParamPropChoiceOption, label, getNOptions());
}

// Replaces an existing label only. Without the check, an index equal to the count would quietly
// add an option instead.
void ChoiceParam::setOption(int index, const std::string& label) {
    check_option_index(getPropertySet(), index, getName());
    getPropertySet().propSetString(kOfxParamPropChoiceOption, label, index);
}

// The host sets the pointer to text of its own; to_string copies it before returning, and the
// pointer is not freed.
std::string StringValueParam::getValue() const {
    char* value = nullptr;
    get_value(getHandle(), getName(), &value);
    return to_string(value);
}

std::string StringValueParam::getValueAtTime(double time) const {
    char* value = nullptr;
    get_value_at_time(getHandle(), getName(), time, &value);
    return to_string(value);
}

// The pointer from c_str() is valid for the duration of the call. The host sees a C string, so
// text after an embedded null character is lost.
void StringValueParam::setValue(const std::string& value) {
    set_value(getHandle(), getName(), value.c_str());
}

void StringValueParam::setValueAtTime(double time, const std::string& value) {
    set_value_at_time(getHandle(), getName(), time, value.c_str());
}

std::string StringValueParam::getDefault() const {
    return getPropertySet().propGetString(kOfxParamPropDefault);
}

void StringValueParam::setDefault(const std::string& value) {
    getPropertySet().propSetString(kOfxParamPropDefault, value);
}

// Counts the values, not the labels; appendOption uses this number as the index for both lists.
int StrChoiceParam::getNOptions() const {
    return getPropertySet().propGetDimension(kOfxParamPropChoiceEnum);
}

// Both lists must be cleared together. If three old values stayed while the labels were emptied,
// the next option would be written at index 3 of a label list that has none.
void StrChoiceParam::resetOptions() {
    reset_property(getPropertySet(), kOfxParamPropChoiceEnum, getName());
    reset_property(getPropertySet(), kOfxParamPropChoiceOption, getName());
}

// The index is taken before the first write, because that write raises the count. On an empty list
// value and label both go to 0, the next pair to 1. If the label write throws, the value is
// already in place.
void StrChoiceParam::appendOption(const std::string& value, const std::string& label) {
    const int index = getNOptions();
    getPropertySet().propSetString(kOfxParamPropChoiceEnum, value, index);
    getPropertySet().propSetString(kOfxParamPropChoiceOption, label, index);
}

}  // namespace OFX
