#pragma once

#include "ofxsupport/image_effect_descriptor.h"
#include "ofxsupport/param_descriptors.h"

// The options every configuration of the plug-in shows after the effect sections: the quality
// choice, the button that switches every section off and one hidden checkbox.

namespace talvoren::ofx {

inline constexpr char common_options_group[] = "propertiesGroup";
inline constexpr char precision_param[] = "precisionComputation";
inline constexpr char precision_half[] = "half";
inline constexpr char precision_normal[] = "normal";
inline constexpr char disable_all_button[] = "allDisableButton";
// Nothing reads or writes it; it is kept so saved projects keep their parameter set.
inline constexpr char hidden_checkbox[] = "x2es4f5da1dff235dd12ssd";

// Defines the group, then its three parameters as children of the page. half_by_default picks
// the quality choice's default: "half" when set, "normal" otherwise.
void describe_common_options(OFX::ImageEffectDescriptor& descriptor, OFX::PageParamDescriptor* page,
                             bool half_by_default);

}  // namespace talvoren::ofx
