#pragma once

#include <string>

#include "ofxsupport/image_effect_descriptor.h"
#include "ofxsupport/param_descriptors.h"

// The definition calls every context describes its parameters with. Each defines the parameter
// on the effect descriptor and returns its descriptor; a null page or group is skipped.

namespace talvoren::ofx {

// A group named after the effect; it is not made a child of the page.
OFX::GroupParamDescriptor* define_group_param(OFX::ImageEffectDescriptor& effect,
                                              const std::string& name, const std::string& label,
                                              const std::string& short_label,
                                              const std::string& long_label,
                                              const std::string& hint);

// A string-valued choice, not animated, evaluated on change; the caller appends the options
// and sets the default.
OFX::StrChoiceParamDescriptor* define_string_choice_param(
    OFX::ImageEffectDescriptor& effect, const std::string& name, const std::string& label,
    const std::string& hint, OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group);

// An index choice, animated, evaluated on change, defaulting to its first option.
OFX::ChoiceParamDescriptor* define_choice_param(OFX::ImageEffectDescriptor& effect,
                                                const std::string& name, const std::string& label,
                                                const std::string& hint,
                                                OFX::PageParamDescriptor* page,
                                                OFX::GroupParamDescriptor* group);

// A scale slider whose display range is its range.
OFX::DoubleParamDescriptor* define_double_param(
    OFX::ImageEffectDescriptor& effect, const std::string& name, const std::string& label,
    const std::string& hint, OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group,
    double default_value, double minimum, double maximum, double increment,
    bool evaluate_on_change);

OFX::IntParamDescriptor* define_int_param(OFX::ImageEffectDescriptor& effect,
                                          const std::string& name, const std::string& label,
                                          const std::string& hint, OFX::PageParamDescriptor* page,
                                          OFX::GroupParamDescriptor* group, int default_value,
                                          int minimum, int maximum, bool evaluate_on_change);

// A push button with one text for its three labels, hidden until a context shows it.
OFX::PushButtonParamDescriptor* define_hidden_button(OFX::ImageEffectDescriptor& effect,
                                                     const std::string& name,
                                                     const std::string& label,
                                                     OFX::PageParamDescriptor* page,
                                                     OFX::GroupParamDescriptor* group);

// A checkbox with one text for its three labels, evaluated on change and not animated.
OFX::BooleanParamDescriptor* define_boolean_param(OFX::ImageEffectDescriptor& effect,
                                                  const std::string& name, const std::string& label,
                                                  bool default_value,
                                                  OFX::PageParamDescriptor* page,
                                                  OFX::GroupParamDescriptor* group);

}  // namespace talvoren::ofx
