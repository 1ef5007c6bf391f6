/*
 * Turns typed setter calls into writes of named properties on the set belonging to a parameter
 * under description. Nothing but the name is cached, so what the host holds is the only state and
 * later calls overwrite earlier ones. Pairs of numbers go to indices 0 and 1 of one property,
 * while lists grow by writing at the index equal to their current length. Parameters refer to each
 * other by name, never by pointer.
 */
#include "ofxsupport/param_descriptors.h"

#include <utility>

#include "ofxsupport/ofx_names.h"

namespace OFX {

// The name is kept because setParent and addChild identify a parameter by it; the property set is
// only wrapped, under the handle passed in.
ParamDescriptor::ParamDescriptor(std::string name, OfxPropertySetHandle properties)
    : name_(std::move(name)), properties_(properties) {}

void ParamDescriptor::setLabel(const std::string& label) {
    properties_.propSetString(kOfxPropLabel, label);
}

// Written as an optional property, like the long label and unlike the plain label.
void ParamDescriptor::setShortLabel(const std::string& label) {
    properties_.propSetString(kOfxPropShortLabel, label, 0, Optional::yes);
}

void ParamDescriptor::setLongLabel(const std::string& label) {
    properties_.propSetString(kOfxPropLongLabel, label, 0, Optional::yes);
}

// Writes in sequence with no rollback: if one write throws, the labels before it stay set and
// those after it are not attempted.
void ParamDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                const std::string& longLabel) {
    setLabel(label);
    setShortLabel(shortLabel);
    setLongLabel(longLabel);
}

void ParamDescriptor::setHint(const std::string& hint) {
    properties_.propSetString(kOfxParamPropHint, hint);
}

void ParamDescriptor::setScriptName(const std::string& scriptName) {
    properties_.propSetString(kOfxParamPropScriptName, scriptName);
}

// The link is stored on the child, as the group's name; the group itself is not modified and need
// not outlive the call. Pages work the other way round, see addChild.
void ParamDescriptor::setParent(const GroupParamDescriptor& group) {
    properties_.propSetString(kOfxParamPropParent, group.getName());
}

// The property suite has no boolean type, so flags travel as the ints 1 and 0 here and in the
// other bool setters.
void ParamDescriptor::setIsSecret(bool secret) {
    properties_.propSetInt(kOfxParamPropSecret, secret ? 1 : 0);
}

void ParamDescriptor::setEnabled(bool enabled) {
    properties_.propSetInt(kOfxParamPropEnabled, enabled ? 1 : 0);
}

void GroupParamDescriptor::setOpen(bool open) {
    getPropertySet().propSetInt(kOfxParamPropGroupOpen, open ? 1 : 0);
}

void ValueParamDescriptor::setAnimates(bool animates) {
    getPropertySet().propSetInt(kOfxParamPropAnimates, animates ? 1 : 0);
}

void ValueParamDescriptor::setEvaluateOnChange(bool evaluate) {
    getPropertySet().propSetInt(kOfxParamPropEvaluateOnChange, evaluate ? 1 : 0);
}

void ValueParamDescriptor::setIsPersistent(bool persistent) {
    getPropertySet().propSetInt(kOfxParamPropPersistant, persistent ? 1 : 0);
}

// Stores the child's name at the first free index: with two children present the dimension is 2
// and the third goes to index 2. Call order is thus the order on the page, and adding the same
// child twice lists it twice.
void PageParamDescriptor::addChild(const ParamDescriptor& child) {
    PropertySet& properties = getPropertySet();
    properties.propSetString(kOfxParamPropPageChild, child.getName(),
                             properties.propGetDimension(kOfxParamPropPageChild));
}

void DoubleParamDescriptor::setDefault(double value) {
    getPropertySet().propSetDouble(kOfxParamPropDefault, value);
}

// The two limits are separate properties and min is written first; they are not compared with each
// other here.
void DoubleParamDescriptor::setRange(double min, double max) {
    getPropertySet().propSetDouble(kOfxParamPropMin, min);
    getPropertySet().propSetDouble(kOfxParamPropMax, max);
}

// Concerns the span offered in the user interface and leaves the limits written by setRange alone.
void DoubleParamDescriptor::setDisplayRange(double min, double max) {
    getPropertySet().propSetDouble(kOfxParamPropDisplayMin, min);
    getPropertySet().propSetDouble(kOfxParamPropDisplayMax, max);
}

void DoubleValuedParamDescriptor::setIncrement(double increment) {
    getPropertySet().propSetDouble(kOfxParamPropIncrement, increment);
}

void DoubleValuedParamDescriptor::setDoubleType(DoubleTypeEnum type) {
    getPropertySet().propSetString(kOfxParamPropDoubleType, mapDoubleTypeEnumToString(type));
}

void DoubleValuedParamDescriptor::setDefaultCoordinateSystem(CoordinatesEnum coordinates) {
    // Newer than the rest of the descriptor; older hosts only know canonical coordinates.
    getPropertySet().propSetString(kOfxParamPropDefaultCoordinateSystem,
                                   mapCoordinatesEnumToString(coordinates), 0, Optional::yes);
}

// One property with two dimensions: x at index 0, y at index 1.
void Double2DParamDescriptor::setDefault(double x, double y) {
    getPropertySet().propSetDouble(kOfxParamPropDefault, x, 0);
    getPropertySet().propSetDouble(kOfxParamPropDefault, y, 1);
}

// Arguments are grouped by corner, not by axis: setRange(-1, -2, 3, 4) stores the minimum as {-1,
// -2} and the maximum as {3, 4}. All four are doubles, so a mixed-up order still compiles.
void Double2DParamDescriptor::setRange(double minX, double minY, double maxX, double maxY) {
    PropertySet& properties = getPropertySet();
    properties.propSetDouble(kOfxParamPropMin, minX, 0);
    properties.propSetDouble(kOfxParamPropMin, minY, 1);
    properties.propSetDouble(kOfxParamPropMax, maxX, 0);
    properties.propSetDouble(kOfxParamPropMax, maxY, 1);
}

void Double2DParamDescriptor::setDisplayRange(double minX, double minY, double maxX, double maxY) {
    PropertySet& properties = getPropertySet();
    properties.propSetDouble(kOfxParamPropDisplayMin, minX, 0);
    properties.propSetDouble(kOfxParamPropDisplayMin, minY, 1);
    properties.propSetDouble(kOfxParamPropDisplayMax, maxX, 0);
    properties.propSetDouble(kOfxParamPropDisplayMax, maxY, 1);
}

void IntParamDescriptor::setDefault(int value) {
    getPropertySet().propSetInt(kOfxParamPropDefault, value);
}

void IntParamDescriptor::setRange(int min, int max) {
    getPropertySet().propSetInt(kOfxParamPropMin, min);
    getPropertySet().propSetInt(kOfxParamPropMax, max);
}

void IntParamDescriptor::setDisplayRange(int min, int max) {
    getPropertySet().propSetInt(kOfxParamPropDisplayMin, min);
    getPropertySet().propSetInt(kOfxParamPropDisplayMax, max);
}

void BooleanParamDescriptor::setDefault(bool value) {
    getPropertySet().propSetInt(kOfxParamPropDefault, value ? 1 : 0);
}

// A zero-based option position. It is not compared with the option list, so it may be set before
// the options are appended.
void ChoiceParamDescriptor::setDefault(int index) {
    getPropertySet().propSetInt(kOfxParamPropDefault, index);
}

// The position given here is the parameter's value. Appending A, B and C makes them 0, 1 and 2;
// putting a new option before C would turn C into 3 and change what a stored 2 means.
void ChoiceParamDescriptor::appendOption(const std::string& label) {
    PropertySet& properties = getPropertySet();
    properties.propSetString(kOfxParamPropChoiceOption, label,
                             properties.propGetDimension(kOfxParamPropChoiceOption));
}

// Expects the value of an option as given to appendOption, not its label.
void StrChoiceParamDescriptor::setDefault(const std::string& value) {
    getPropertySet().propSetString(kOfxParamPropDefault, value);
}

// Values and labels are two parallel lists joined by index. The index is read once, before either
// write: with two options both go to 2, whereas asking again after the first write would give 3
// and part the label from its value.
void StrChoiceParamDescriptor::appendOption(const std::string& value, const std::string& label) {
    PropertySet& properties = getPropertySet();
    const int index = properties.propGetDimension(kOfxParamPropChoiceEnum);
    properties.propSetString(kOfxParamPropChoiceEnum, value, index);
    properties.propSetString(kOfxParamPropChoiceOption, label, index);
}

void StringParamDescriptor::setDefault(const std::string& value) {
    getPropertySet().propSetString(kOfxParamPropDefault, value);
}

}  // namespace OFX
