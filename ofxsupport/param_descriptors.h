#pragma once

#include <string>

#include "ofxsupport/enums.h"
#include "ofxsupport/property_set.h"

// The describe-time parameter descriptors. Each wraps the property set that the host's
// paramDefine returned; the effect descriptor creates and owns them (see
// ImageEffectDescriptor::define*Param). Every setter writes the standard property at once and
// throws OFX::Exception::Suite when the host refuses it.

namespace OFX {

class GroupParamDescriptor;

class ParamDescriptor {
  public:
    ParamDescriptor(std::string name, OfxPropertySetHandle properties);
    virtual ~ParamDescriptor() = default;
    ParamDescriptor(const ParamDescriptor&) = delete;
    ParamDescriptor& operator=(const ParamDescriptor&) = delete;

    const std::string& getName() const { return name_; }
    PropertySet& getPropertySet() { return properties_; }

    void setLabel(const std::string& label);
    void setShortLabel(const std::string& label);
    void setLongLabel(const std::string& label);
    void setLabels(const std::string& label, const std::string& shortLabel,
                   const std::string& longLabel);
    void setHint(const std::string& hint);
    void setScriptName(const std::string& scriptName);
    void setParent(const GroupParamDescriptor& group);
    void setIsSecret(bool secret);
    void setEnabled(bool enabled);

  private:
    std::string name_;
    PropertySet properties_;
};

// Parameters that hold a value: animation, evaluation and persistence apply to them.
class ValueParamDescriptor : public ParamDescriptor {
  public:
    using ParamDescriptor::ParamDescriptor;

    void setAnimates(bool animates);
    void setEvaluateOnChange(bool evaluate);
    void setIsPersistent(bool persistent);
};

class GroupParamDescriptor : public ParamDescriptor {
  public:
    using ParamDescriptor::ParamDescriptor;

    // Whether the host shows the group unfolded at first.
    void setOpen(bool open);
};

class PageParamDescriptor : public ParamDescriptor {
  public:
    using ParamDescriptor::ParamDescriptor;

    // Appends the parameter to the page's children.
    void addChild(const ParamDescriptor& child);
};

class PushButtonParamDescriptor : public ParamDescriptor {
  public:
    using ParamDescriptor::ParamDescriptor;
};

// Parameters of one or more doubles: the step, kind and coordinates all their dimensions share.
class DoubleValuedParamDescriptor : public ValueParamDescriptor {
  public:
    using ValueParamDescriptor::ValueParamDescriptor;

    void setIncrement(double increment);
    void setDoubleType(DoubleTypeEnum type);
    void setDefaultCoordinateSystem(CoordinatesEnum coordinates);
};

class DoubleParamDescriptor : public DoubleValuedParamDescriptor {
  public:
    using DoubleValuedParamDescriptor::DoubleValuedParamDescriptor;

    void setDefault(double value);
    void setRange(double min, double max);
    void setDisplayRange(double min, double max);
};

class Double2DParamDescriptor : public DoubleValuedParamDescriptor {
  public:
    using DoubleValuedParamDescriptor::DoubleValuedParamDescriptor;

    void setDefault(double x, double y);
    void setRange(double minX, double minY, double maxX, double maxY);
    void setDisplayRange(double minX, double minY, double maxX, double maxY);
};

class IntParamDescriptor : public ValueParamDescriptor {
  public:
    using ValueParamDescriptor::ValueParamDescriptor;

    void setDefault(int value);
    void setRange(int min, int max);
    void setDisplayRange(int min, int max);
};

class BooleanParamDescriptor : public ValueParamDescriptor {
  public:
    using ValueParamDescriptor::ValueParamDescriptor;

    void setDefault(bool value);
};

// An index-valued choice: the value is the position of the chosen option.
class ChoiceParamDescriptor : public ValueParamDescriptor {
  public:
    using ValueParamDescriptor::ValueParamDescriptor;

    void setDefault(int index);
    void appendOption(const std::string& label);
};

// A string-valued choice ("OfxParamTypeStrChoice"): each option has a value and a label.
class StrChoiceParamDescriptor : public ValueParamDescriptor {
  public:
    using ValueParamDescriptor::ValueParamDescriptor;

    void setDefault(const std::string& value);
    void appendOption(const std::string& value, const std::string& label);
};

class StringParamDescriptor : public ValueParamDescriptor {
  public:
    using ValueParamDescriptor::ValueParamDescriptor;

    void setDefault(const std::string& value);
};

}  // namespace OFX
