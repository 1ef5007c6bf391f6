#pragma once

#include <string>
#include <utility>

#include "ofxsupport/ofx_core.h"
#include "ofxsupport/property_set.h"

// The instance-side parameters: what an effect instance fetches by name and reads, sets and
// reshapes while the host runs its actions. Each wraps the host's parameter handle and its
// property set; every call throws OFX::Exception::Suite when the host refuses it.

namespace OFX {

enum ParamTypeEnum {
    eStringParam,
    eIntParam,
    eInt2DParam,
    eInt3DParam,
    eDoubleParam,
    eDouble2DParam,
    eDouble3DParam,
    eRGBParam,
    eRGBAParam,
    eBooleanParam,
    eChoiceParam,
    eStrChoiceParam,
    eCustomParam,
    eGroupParam,
    ePageParam,
    ePushButtonParam,
};

// Throws OFX::Exception::Suite (kOfxStatErrValue) for a type string the layer does not know.
ParamTypeEnum mapParamTypeStringToEnum(const std::string& type);
const char* mapParamTypeEnumToString(ParamTypeEnum type);

class Param {
  public:
    Param(std::string name, ParamTypeEnum type, OfxParamHandle handle);
    virtual ~Param() = default;
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    const std::string& getName() const { return name_; }
    ParamTypeEnum getType() const { return type_; }
    OfxParamHandle getHandle() const { return handle_; }
    PropertySet& getPropertySet() { return properties_; }
    const PropertySet& getPropertySet() const { return properties_; }

    void setHint(const std::string& hint);
    void setIsSecret(bool secret);
    void setEnabled(bool enabled);
    std::string getHint() const;
    bool getIsSecret() const;
    bool getIsEnable() const;

  private:
    std::string name_;
    ParamTypeEnum type_;
    OfxParamHandle handle_;
    PropertySet properties_;
};

// Parameters that hold a value, with key frames when they animate.
class ValueParam : public Param {
  public:
    using Param::Param;

    unsigned int getNumKeys() const;
    void deleteAllKeys();
};

class DoubleParam : public ValueParam {
  public:
    static constexpr ParamTypeEnum type = eDoubleParam;
    DoubleParam(std::string name, OfxParamHandle handle)
        : ValueParam(std::move(name), type, handle) {}

    double getValue() const;
    double getValueAtTime(double time) const;
    void setValue(double value);
    void setValueAtTime(double time, double value);
    double getDefault() const;
    void setDefault(double value);
};

class Double2DParam : public ValueParam {
  public:
    static constexpr ParamTypeEnum type = eDouble2DParam;
    Double2DParam(std::string name, OfxParamHandle handle)
        : ValueParam(std::move(name), type, handle) {}

    void getValue(double& x, double& y) const;
    void getValueAtTime(double time, double& x, double& y) const;
    void setValue(double x, double y);
    void setValueAtTime(double time, double x, double y);
    void setDefault(double x, double y);
    // Whether the host draws a handle of its own for the position; false from a host that
    // does not know the property.
    bool getHostHasNativeOverlayHandle() const;
};

// Parameters whose value the suite reads and sets as one int: integers and choice indexes.
class IntValueParam : public ValueParam {
  public:
    using ValueParam::ValueParam;

    int getValue() const;
    int getValueAtTime(double time) const;
    void setValue(int value);
    void setValueAtTime(double time, int value);
    int getDefault() const;
    void setDefault(int value);
};

class IntParam : public IntValueParam {
  public:
    static constexpr ParamTypeEnum type = eIntParam;
    IntParam(std::string name, OfxParamHandle handle)
        : IntValueParam(std::move(name), type, handle) {}
};

class BooleanParam : public ValueParam {
  public:
    static constexpr ParamTypeEnum type = eBooleanParam;
    BooleanParam(std::string name, OfxParamHandle handle)
        : ValueParam(std::move(name), type, handle) {}

    bool getValue() const;
    bool getValueAtTime(double time) const;
    void setValue(bool value);
    void setValueAtTime(double time, bool value);
    bool getDefault() const;
    void setDefault(bool value);
};

// An index choice whose options the instance may rewrite.
class ChoiceParam : public IntValueParam {
  public:
    static constexpr ParamTypeEnum type = eChoiceParam;
    ChoiceParam(std::string name, OfxParamHandle handle)
        : IntValueParam(std::move(name), type, handle) {}

    int getNOptions() const;
    // The label of option `index`; throws kOfxStatErrBadIndex outside the options.
    std::string getOption(int index) const;
    void resetOptions();
    void appendOption(const std::string& label);
    // Renames option `index`; throws kOfxStatErrBadIndex outside the options.
    void setOption(int index, const std::string& label);
};

// Parameters whose value is a string: strings and string-valued choices.
class StringValueParam : public ValueParam {
  public:
    using ValueParam::ValueParam;

    std::string getValue() const;
    std::string getValueAtTime(double time) const;
    void setValue(const std::string& value);
    void setValueAtTime(double time, const std::string& value);
    std::string getDefault() const;
    void setDefault(const std::string& value);
};

// A string-valued choice: each option has a value and a label.
class StrChoiceParam : public StringValueParam {
  public:
    static constexpr ParamTypeEnum type = eStrChoiceParam;
    StrChoiceParam(std::string name, OfxParamHandle handle)
        : StringValueParam(std::move(name), type, handle) {}

    int getNOptions() const;
    void resetOptions();
    void appendOption(const std::string& value, const std::string& label);
};

class StringParam : public StringValueParam {
  public:
    static constexpr ParamTypeEnum type = eStringParam;
    StringParam(std::string name, OfxParamHandle handle)
        : StringValueParam(std::move(name), type, handle) {}
};

class PushButtonParam : public Param {
  public:
    static constexpr ParamTypeEnum type = ePushButtonParam;
    PushButtonParam(std::string name, OfxParamHandle handle)
        : Param(std::move(name), type, handle) {}
};

}  // namespace OFX
